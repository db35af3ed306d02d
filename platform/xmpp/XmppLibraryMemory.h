#pragma once

#include <strophe.h>

#include <cstddef>
#include <mutex>

namespace platform {

// The chat library's memory for one context: every block it asks for is noted, and what is
// still held once the context is freed is freed with it. The library does not free all of its
// own: a connection released while the server's answer to a SCRAM login is awaited keeps the
// login's state (16 bytes and its first message) for good, once for every such release.
//
//   XmppLibraryMemory memory;
//   xmpp_ctx_t *ctx = xmpp_ctx_new(memory.allocator(), logger);
//   ... xmpp_ctx_free(ctx);
//   memory.freeLeftovers();   // or at the memory's end
//
// The library may call it from whichever thread runs the context; it takes a lock.
class XmppLibraryMemory {
public:
    XmppLibraryMemory();
    ~XmppLibraryMemory();
    XmppLibraryMemory(const XmppLibraryMemory &) = delete;
    XmppLibraryMemory &operator=(const XmppLibraryMemory &) = delete;

    // For xmpp_ctx_new; lives as long as this object.
    const xmpp_mem_t *allocator() const { return &m_allocator; }

    struct Leftovers {
        int blocks = 0;
        std::size_t bytes = 0;
    };
    // Frees every block still held (call once the context is freed) and says what it freed.
    Leftovers freeLeftovers();
    // Blocks and bytes held right now.
    Leftovers held() const;

private:
    struct Block;
    static void *alloc(std::size_t size, void *self);
    static void release(void *p, void *self);
    static void *resize(void *p, std::size_t size, void *self);
    void link(Block *block);
    void unlink(Block *block);

    xmpp_mem_t m_allocator;
    mutable std::mutex m_mutex;
    Block *m_first = nullptr;
    int m_blocks = 0;
    std::size_t m_bytes = 0;
};

} // namespace platform
