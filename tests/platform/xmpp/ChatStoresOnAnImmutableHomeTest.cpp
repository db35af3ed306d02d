// The chat stack's files on a home whose every file the system makes immutable under the
// running application: the outbox's and the archive's, both in write-ahead-log mode, the
// archive with a writer and a reader open at once. What cannot be written fails as a
// statement does, what is there is still read, and the process lives; once the home takes
// writes again, both go on with the connections they have.
#include "platform/app/ApplicationHome.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppOutboxFile.h"

#include "support/HomeTest.h"
#include "support/LoopHome.h"

#include <gtest/gtest.h>

using platform::XmppArchivedMessage;

namespace {

using ChatStoresOnAnImmutableHomeTest = testsupport::HomeTest;

XmppArchivedMessage sent(const QString &body)
{
    XmppArchivedMessage m;
    m.bareJidStr = QStringLiteral("peer@anlan.local");
    m.body = body;
    m.timestampMs = 1700000000000;
    m.outgoing = true;
    m.streamBareJidStr = QStringLiteral("me@anlan.local");
    return m;
}

QStringList archivedBodies(const platform::XmppMessageArchivingStorage &archive)
{
    QStringList list;
    for (const XmppArchivedMessage &m : archive.messages(QStringLiteral("peer@anlan.local")))
        list << m.body;
    return list;
}

TEST_F(ChatStoresOnAnImmutableHomeTest, WritesFailReadsGoOnAndTheProcessLives)
{
    testsupport::LoopHome loop;
    if (!loop.whyNot().isEmpty())
        GTEST_SKIP() << qPrintable(loop.whyNot());
    platform::ApplicationHome::setPath(loop.path());
    ASSERT_TRUE(platform::ApplicationHome::ensureLayout());
    {
        platform::XmppMessageArchivingStorage archive;
        platform::XmppOutboxFile outbox(platform::ChatStoreSchema::outboxPath());
        ASSERT_TRUE(archive.archiveMessage(sent("before")));
        ASSERT_EQ(archivedBodies(archive), QStringList{"before"}) << "the reader is open too";
        ASSERT_TRUE(outbox.insert("m-1", "<message id='m-1'/>", 1));

        ASSERT_TRUE(loop.makeImmutable()) << qPrintable(loop.whyNot());
        EXPECT_FALSE(outbox.insert("m-2", "<message id='m-2'/>", 2));
        EXPECT_EQ(outbox.readAll().size(), 1);
        EXPECT_FALSE(archive.archiveMessage(sent("while immutable")));
        EXPECT_EQ(archivedBodies(archive), QStringList{"before"});

        ASSERT_TRUE(loop.makeWritable()) << qPrintable(loop.whyNot());
        EXPECT_TRUE(outbox.insert("m-3", "<message id='m-3'/>", 3));
        EXPECT_EQ(outbox.readAll().size(), 2);
        EXPECT_TRUE(archive.archiveMessage(sent("after")));
        EXPECT_EQ(archivedBodies(archive), (QStringList{"before", "after"}));
        outbox.close();
        archive.close();
    }
    platform::ApplicationHome::setPath(home());
}

} // namespace
