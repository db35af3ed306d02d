/*
 * Wraps malloc, realloc and free so that each block carries a header chaining it into one doubly
 * linked list. The library sees only the address just past the header; release and resize step
 * back one header to find it again. One mutex guards the list and both counts, which change
 * together in link and unlink.
 */
#include "platform/xmpp/XmppLibraryMemory.h"

#include <cstdlib>

namespace platform {

// Ahead of each block: its neighbours in the list of held blocks and its size. 32 bytes keep
// the block itself aligned as malloc aligns.
struct alignas(16) XmppLibraryMemory::Block {
    Block *previous;
    Block *next;
    // The size asked for, without the header: a request for 100 bytes takes 132 from malloc and
    // counts as 100.
    std::size_t size;
};

XmppLibraryMemory::XmppLibraryMemory()
    : m_allocator{&XmppLibraryMemory::alloc, &XmppLibraryMemory::release, &XmppLibraryMemory::resize, this}
{
}

XmppLibraryMemory::~XmppLibraryMemory()
{
    freeLeftovers();
}

void XmppLibraryMemory::link(Block *block)
{
    std::lock_guard lock(m_mutex);
    block->previous = nullptr;
    block->next = m_first;
    if (m_first)
        m_first->previous = block;
    m_first = block;
    ++m_blocks;
    m_bytes += block->size;
}

// A block without a previous one is the head, so m_first moves on instead. The size must still be
// the one link() added, or the byte count drifts.
void XmppLibraryMemory::unlink(Block *block)
{
    std::lock_guard lock(m_mutex);
    if (block->previous)
        block->previous->next = block->next;
    else
        m_first = block->next;
    if (block->next)
        block->next->previous = block->previous;
    --m_blocks;
    m_bytes -= block->size;
}

void *XmppLibraryMemory::alloc(std::size_t size, void *self)
{
    static_assert(sizeof(Block) % alignof(std::max_align_t) == 0);
    auto *block = static_cast<Block *>(std::malloc(sizeof(Block) + size));
    if (!block)
        return nullptr;
    block->size = size;
    static_cast<XmppLibraryMemory *>(self)->link(block);
    return block + 1;
}

void XmppLibraryMemory::release(void *p, void *self)
{
    if (!p)
        return;
    Block *block = static_cast<Block *>(p) - 1;
    static_cast<XmppLibraryMemory *>(self)->unlink(block);
    std::free(block);
}

void *XmppLibraryMemory::resize(void *p, std::size_t size, void *self)
{
    if (!p)
        return alloc(size, self);
    auto *memory = static_cast<XmppLibraryMemory *>(self);
    Block *block = static_cast<Block *>(p) - 1;
    // Out of the list while it moves: realloc may hand back another address.
    memory->unlink(block);
    auto *moved = static_cast<Block *>(std::realloc(block, sizeof(Block) + size));
    if (!moved) {
        memory->link(block); // the old block stands, as realloc leaves it
        return nullptr;
    }
    // Written only now, after unlink() took off the old size: growing 16 bytes to 40 takes 16 from
    // the count, then link() adds 40.
    moved->size = size;
    memory->link(moved);
    return moved + 1;
}

// Empties the list and the counts as well, so a second call, such as the destructor's, frees
// nothing and returns zeros.
XmppLibraryMemory::Leftovers XmppLibraryMemory::freeLeftovers()
{
    std::lock_guard lock(m_mutex);
    Leftovers freed{m_blocks, m_bytes};
    for (Block *block = m_first; block;) {
        // Read before the free, since the link lies inside the block being freed.
        Block *next = block->next;
        std::free(block);
        block = next;
    }
    m_first = nullptr;
    m_blocks = 0;
    m_bytes = 0;
    return freed;
}

XmppLibraryMemory::Leftovers XmppLibraryMemory::held() const
{
    std::lock_guard lock(m_mutex);
    return {m_blocks, m_bytes};
}

} // namespace platform
