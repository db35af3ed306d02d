#include "ChatPaths.h"

#include "support/HomeTest.h"

#include <algorithm>

namespace {
using XmppMessageFiledOnceTest = testsupport::HomeTest;

// One message brought by every path, in every order, a restart between any two: live (with
// the archive's stanza-id), from the offline store and from the archive (stamped an hour
// before, in whole seconds), and as another device's copy. It is filed once, whatever
// came first.
TEST_F(XmppMessageFiledOnceTest, EveryOrderOfThePathsFilesAMessageOnce)
{
    const qint64 sent = platform::Scheduler::instance().nowMs() - chatpaths::kHourMs;
    QStringList paths{"archive", "carbon", "live", "offline"};
    int n = 0;
    do {
        const QString name = paths.join(QLatin1Char(','));
        SCOPED_TRACE(name.toStdString());
        const QString peer = QStringLiteral("peer%1@anlan.local").arg(++n);
        for (const QString &path : std::as_const(paths)) {
            chatpaths::AppRun run; // each path in a run of its own
            if (path == QLatin1String("live"))
                run.stream.injectElement(chatpaths::live(peer, "m-1", "hello", "arch-1"));
            else if (path == QLatin1String("offline"))
                run.stream.injectElement(chatpaths::offline(peer, "m-1", "hello", sent));
            else if (path == QLatin1String("carbon"))
                run.stream.injectElement(chatpaths::carbon(peer, "m-1", "hello"));
            else
                run.archiveResult(chatpaths::sentMessage(peer, "m-1", "hello"), "arch-1", sent);
        }
        chatpaths::AppRun after;
        EXPECT_EQ(after.bodies(peer), QStringList{"hello"}) << qPrintable(name);
    } while (std::next_permutation(paths.begin(), paths.end()));
    EXPECT_EQ(n, 24);
}

// After a restart the server's offline store hands over a new message before the archive's
// results arrive; the results begin with one filed an hour before that message (in the last
// run). It is recognised and not filed again; the new result goes after the message it
// follows in the archive.
TEST_F(XmppMessageFiledOnceTest, AnOfflineMessageBeforeTheArchiveResultsLeavesOlderFiledOnesRecognised)
{
    platform::ManualScheduler &clock = useManualScheduler();
    const QString peer = QStringLiteral("peer@anlan.local");
    const qint64 beforeQuit = clock.nowMs();
    {
        chatpaths::AppRun last; // the run before the restart: the last message before the person quit
        last.stream.injectElement(chatpaths::live(peer, "m-1", "see you", "arch-1"));
        ASSERT_EQ(last.bodies(peer), QStringList{"see you"});
    }
    clock.advance(chatpaths::kHourMs);
    chatpaths::AppRun run;
    run.stream.injectElement(chatpaths::offline(peer, "m-2", "an hour later", clock.nowMs() - 60 * 1000));
    run.archiveResult(chatpaths::sentMessage(peer, "m-1", "see you"), "arch-1", beforeQuit);
    run.archiveResult(chatpaths::sentMessage(peer, "m-2", "an hour later"), "arch-2", clock.nowMs() - 60 * 1000);
    run.archiveResult(chatpaths::sentMessage(peer, "m-3", "still there?"), "arch-3", clock.nowMs() - 30 * 1000);
    EXPECT_EQ(run.bodies(peer), (QStringList{"see you", "an hour later", "still there?"}));
}

} // namespace
