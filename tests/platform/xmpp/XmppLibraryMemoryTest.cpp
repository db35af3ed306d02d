// The chat library's memory for a context: what the library frees is forgotten, what it
// moves is followed, and what is left when the context is gone is freed and counted.
#include "platform/xmpp/XmppLibraryMemory.h"
#include "platform/xmpp/StropheLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

using platform::XmppLibraryMemory;

namespace {

TEST(XmppLibraryMemoryTest, HeldBlocksFollowAllocationsMovesAndFreesAndTheLeftoversAreFreedOnce)
{
    XmppLibraryMemory memory;
    const xmpp_mem_t *mem = memory.allocator();
    void *a = mem->alloc(10, mem->userdata);
    void *b = mem->alloc(20, mem->userdata);
    void *c = mem->alloc(30, mem->userdata);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(memory.held().blocks, 3);
    EXPECT_EQ(memory.held().bytes, 60u);

    // Grown, the block keeps its bytes and its new size is what counts.
    std::memcpy(b, "twenty bytes, almost", 20);
    b = mem->realloc(b, 4000, mem->userdata);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::memcmp(b, "twenty bytes, almost", 20), 0);
    EXPECT_EQ(memory.held().blocks, 3);
    EXPECT_EQ(memory.held().bytes, 4040u);

    // realloc of nothing is an allocation; the first and last of the list can go.
    void *d = mem->realloc(nullptr, 5, mem->userdata);
    ASSERT_NE(d, nullptr);
    mem->free(d, mem->userdata);
    mem->free(a, mem->userdata);
    mem->free(nullptr, mem->userdata);
    EXPECT_EQ(memory.held().blocks, 2);
    EXPECT_EQ(memory.held().bytes, 4030u);

    const XmppLibraryMemory::Leftovers left = memory.freeLeftovers();
    EXPECT_EQ(left.blocks, 2);
    EXPECT_EQ(left.bytes, 4030u);
    EXPECT_EQ(memory.held().blocks, 0);
    EXPECT_EQ(memory.freeLeftovers().blocks, 0);
}

TEST(XmppLibraryMemoryTest, AContextThatFreesEverythingLeavesNothing)
{
    // The library's own use (a context, a connection given its account, both freed) balances.
    const platform::StropheLibrary *lib = platform::StropheLibrary::open();
    ASSERT_NE(lib, nullptr);
    XmppLibraryMemory memory;
    xmpp_ctx_t *ctx = lib->xmpp_ctx_new(memory.allocator(), nullptr);
    ASSERT_NE(ctx, nullptr);
    EXPECT_GT(memory.held().blocks, 0);
    xmpp_conn_t *conn = lib->xmpp_conn_new(ctx);
    ASSERT_NE(conn, nullptr);
    lib->xmpp_conn_set_jid(conn, "alice@anlan.local");
    lib->xmpp_conn_set_pass(conn, "pw");
    const int withConnection = memory.held().blocks;
    EXPECT_GT(withConnection, 1);
    lib->xmpp_conn_release(conn);
    EXPECT_LT(memory.held().blocks, withConnection);
    lib->xmpp_ctx_free(ctx);
    EXPECT_EQ(memory.held().blocks, 0);
    EXPECT_EQ(memory.freeLeftovers().bytes, 0u);
}

} // namespace
