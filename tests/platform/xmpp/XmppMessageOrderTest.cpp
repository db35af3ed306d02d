#include "ChatPaths.h"

#include "support/HomeTest.h"

#include <QSignalSpy>
#include <vector>

namespace {
using XmppMessageOrderTest = testsupport::HomeTest;

// How a message reaches this device.
enum class Path {
    Live,         // delivered to this session; its stanza-id is the server archive's first copy's
    LiveResent,   // delivered after its sender sent it again: the stanza-id of the archive's second copy
    Offline,      // from the server's offline store, stamped in whole seconds
    Carbon,       // another device of the account sent it: the server's copy
    SentHere,     // this device sent it
    Archive,      // the catch-up's result (the archive's first copy), stamped in whole seconds
    ArchiveAgain, // the archive's second copy of it (its sender sent it again), stamped later
    Restart,      // the application starts again on the same files
    RunAgain,     // the catch-up was cut: a new run goes on from the last result filed
};

struct Step {
    Path path;
    int n;          // the message (1 is the first its senders sent)
    qint64 atMs = 0; // when it arrives, after the case's start
};

struct Case {
    const char *name;
    // Who sent each message ('p' the peer, 't' the account's other device, 'h' this
    // device) and when, after the case's start: its stamp in the server's archive.
    const char *senders;
    std::vector<qint64> sentAtMs;
    std::vector<Step> steps;
    // The conversation as it must read at the end: the messages in their senders' order,
    // unless the case says otherwise.
    std::vector<int> shown;
};

// Each case ends with the conversation in the order its messages were sent, whatever path
// brought each and in whatever order they came: the server's archive order, which the
// catch-up's results give; a message this device sent stays where it was sent.
TEST_F(XmppMessageOrderTest, AConversationReadsInItsSendersOrderWhateverPathBroughtEachMessage)
{
    using P = Path;
    const Case cases[] = {
        {"live after its archive copy: filed once, in the archive's place",
         "ppp", {0, 1000, 2000},
         {{P::Archive, 1}, {P::Archive, 2}, {P::Archive, 3}, {P::Live, 2, 9000}, {P::Live, 3, 9100}},
         {1, 2, 3}},
        {"a late live copy (its sender's second try) moves to the archive's place; the second copy stays out",
         "pppp", {0, 100, 200, 300},
         {{P::Live, 1, 50}, {P::Live, 3, 250}, {P::Live, 4, 350}, {P::LiveResent, 2, 5000},
          {P::Archive, 1}, {P::Archive, 2}, {P::Archive, 3}, {P::Archive, 4}, {P::ArchiveAgain, 2, 4900}},
         {1, 2, 3, 4}},
        {"an archive copy with a whole-second stamp after a live one with milliseconds",
         "ppp", {700, 800, 900},
         {{P::Live, 1, 705}, {P::Live, 3, 905}, {P::Archive, 2}, {P::Archive, 3}},
         {1, 2, 3}},
        {"the offline store before the archive's results, after a restart",
         "pppp", {0, 5100, 5200, 5300},
         {{P::Live, 1, 10}, {P::Restart, 0}, {P::Offline, 3, 20000}, {P::Offline, 4, 20010},
          {P::Archive, 2}, {P::Archive, 3}, {P::Archive, 4}},
         {1, 2, 3, 4}},
        {"a copy of the account's own message from its other device, come late",
         "ptp", {0, 100, 200},
         {{P::Live, 1, 10}, {P::Live, 3, 210}, {P::Carbon, 2, 3000},
          {P::Archive, 1}, {P::Archive, 2}, {P::Archive, 3}},
         {1, 2, 3}},
        {"a message this device sent keeps its place though the server took the peer's first",
         "hp", {100, 0},
         {{P::SentHere, 1, 100}, {P::Live, 2, 150}, {P::Archive, 2}, {P::Archive, 1}},
         {1, 2}},
        {"two messages with the same stamp, the later come live first",
         "pp", {0, 300},
         {{P::Live, 2, 310}, {P::Archive, 1}, {P::Archive, 2}},
         {1, 2}},
        {"held for a dropped session, then its sender's second try live, then both archive copies",
         "pppp", {0, 100, 200, 300},
         {{P::Live, 1, 50}, {P::Live, 3, 250}, {P::Live, 4, 350}, {P::Offline, 2, 5000}, {P::LiveResent, 2, 5200},
          {P::Archive, 1}, {P::Archive, 2}, {P::Archive, 3}, {P::Archive, 4}, {P::ArchiveAgain, 2, 5100}},
         {1, 2, 3, 4}},
        // A run cut and begun again (a drop, a resumption, a restart) goes on from its
        // checkpoint; its first results must not take their places from copies that came
        // late, nor drag the messages after them past later ones.
        {"a run going on from its checkpoint begins with a copy that came late, after later ones",
         "pppp", {0, 1000, 2000, 3000},
         {{P::Archive, 1}, {P::Live, 3, 2010}, {P::Live, 4, 3010}, {P::Live, 2, 9000},
          {P::RunAgain, 0}, {P::Archive, 2}},
         {1, 2, 3, 4}},
        {"a message that came in time stays before later ones when the run's first result came late",
         "pppp", {0, 1000, 2000, 3000},
         {{P::Archive, 1}, {P::Live, 3, 2010}, {P::Live, 4, 3010}, {P::Live, 2, 9000},
          {P::RunAgain, 0}, {P::Archive, 2}, {P::Archive, 3}},
         {1, 2, 3, 4}},
        {"the same after a restart: the run goes on from the checkpoint kept in the file",
         "pppp", {0, 1000, 2000, 3000},
         {{P::Archive, 1}, {P::Live, 3, 2010}, {P::Live, 4, 3010}, {P::Live, 2, 9000},
          {P::Restart, 0}, {P::RunAgain, 0}, {P::Archive, 2}, {P::Archive, 3}},
         {1, 2, 3, 4}},
        {"after a restart, the other device's copy that came after the peer's next goes before it",
         "ptp", {0, 1100, 1200},
         {{P::Archive, 1}, {P::Live, 3, 1250}, {P::Carbon, 2, 1300},
          {P::Restart, 0}, {P::RunAgain, 0}, {P::Archive, 2}},
         {1, 2, 3}},
        {"the account's second device logs in late: its first run brings the first messages, "
         "later ones came as copies meanwhile",
         "tttt", {0, 100, 1200, 1300},
         {{P::Carbon, 3, 1210}, {P::Carbon, 4, 1310}, {P::Archive, 1}, {P::Archive, 2}},
         {1, 2, 3, 4}},
        {"a second copy in the archive leaves the message where the first put it",
         "ppp", {0, 1000, 2000},
         {{P::Live, 1, 10}, {P::Live, 2, 1010}, {P::Live, 3, 2010},
          {P::Archive, 1}, {P::Archive, 2}, {P::Archive, 3}, {P::ArchiveAgain, 2, 3000}},
         {1, 2, 3}},
    };
    platform::ManualScheduler &clock = useManualScheduler();
    int c = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString peer = QStringLiteral("peer%1@anlan.local").arg(++c);
        // A second that starts on a whole second, so that stamps cut to seconds are the case's.
        const qint64 start = (clock.nowMs() / 1000 + 100) * 1000;
        const auto text = [](int n) { return QStringLiteral("message %1").arg(n); };
        const auto id = [&](int n) { return QStringLiteral("%1-m%2").arg(c).arg(n); };
        const auto archiveId = [&](int n) { return QStringLiteral("%1-arch-%2").arg(c).arg(n); };
        const auto sender = [&](int n) { return k.senders[n - 1]; };
        const auto sentAt = [&](int n) { return start + k.sentAtMs[size_t(n - 1)]; };
        // The message as the server archived it.
        const auto archived = [&](int n) {
            return sender(n) == 'p' ? chatpaths::sentMessage(peer, id(n), text(n)) : chatpaths::ownFromTablet(peer, id(n), text(n));
        };
        auto run = std::make_unique<chatpaths::AppRun>();
        auto reordered = std::make_unique<QSignalSpy>(&run->storage, &platform::XmppMessageArchivingStorage::reordered);
        QString checkpoint; // the archive's id of the last result filed
        for (const Step &s : k.steps) {
            if (s.atMs > 0)
                clock.advance(qMax<qint64>(0, start + s.atMs - clock.nowMs()));
            switch (s.path) {
            case P::Live:
            case P::LiveResent:
                run->stream.injectElement(chatpaths::live(peer, id(s.n), text(s.n),
                                               s.path == P::Live ? archiveId(s.n) : archiveId(s.n) + "-again"));
                break;
            case P::Offline:
                run->stream.injectElement(chatpaths::offline(peer, id(s.n), text(s.n), sentAt(s.n)));
                break;
            case P::Carbon:
                run->stream.injectElement(chatpaths::sentCarbon(peer, id(s.n), text(s.n)));
                break;
            case P::SentHere:
                ASSERT_TRUE(run->archiving.archiveSent(*XmlElement::parse(chatpaths::ownMessage(peer, id(s.n), text(s.n))), chatpaths::kMe));
                break;
            case P::Archive:
                run->archiveResult(archived(s.n), archiveId(s.n), sentAt(s.n));
                checkpoint = archiveId(s.n);
                break;
            case P::RunAgain:
                run->archiving.beginArchiveRun(chatpaths::kMe, checkpoint);
                break;
            case P::ArchiveAgain:
                run->archiveResult(archived(s.n), archiveId(s.n) + "-again", start + s.atMs);
                break;
            case P::Restart:
                run = std::make_unique<chatpaths::AppRun>();
                reordered = std::make_unique<QSignalSpy>(&run->storage, &platform::XmppMessageArchivingStorage::reordered);
                break;
            }
        }
        QStringList expected;
        for (int n : k.shown)
            expected << text(n);
        EXPECT_EQ(run->bodies(peer).join(", ").toStdString(), expected.join(", ").toStdString());
        // What the chat screen reads when it opens: the same, from the newest page back.
        QStringList lastPage;
        for (const XmppArchivedMessage &m : run->storage.lastMessages(peer, chatpaths::kMe, 2))
            lastPage << m.body;
        EXPECT_EQ(lastPage.join(", ").toStdString(), expected.mid(expected.size() - 2).join(", ").toStdString());
        // Every result of the last run is filed once: a later run of the archive changes nothing.
        run->archiving.beginArchiveRun();
        reordered->clear();
        for (const Step &s : k.steps)
            if (s.path == P::Archive)
                run->archiveResult(archived(s.n), archiveId(s.n), sentAt(s.n));
        EXPECT_EQ(run->bodies(peer).join(", ").toStdString(), expected.join(", ").toStdString()) << "read from the archive again";
        EXPECT_EQ(reordered->count(), 0) << "moved though already in the archive's order";
    }
}

// A message moved to its place in the archive's order is read anew by whoever shows the
// conversation: the store says its places changed.
TEST_F(XmppMessageOrderTest, AMessageMovedToItsArchivePlaceIsToldAsAReordering)
{
    useManualScheduler();
    const QString peer = QStringLiteral("peer@anlan.local");
    const qint64 start = (platform::Scheduler::instance().nowMs() / 1000) * 1000 - 60000;
    chatpaths::AppRun run;
    run.stream.injectElement(chatpaths::live(peer, "m1", "one", "arch-1"));
    run.stream.injectElement(chatpaths::live(peer, "m3", "three", "arch-3"));
    run.stream.injectElement(chatpaths::live(peer, "m2", "two", "arch-2"));
    ASSERT_EQ(run.bodies(peer), (QStringList{"one", "three", "two"}));
    QSignalSpy changed(&run.storage, &platform::XmppMessageArchivingStorage::changed);
    QSignalSpy reordered(&run.storage, &platform::XmppMessageArchivingStorage::reordered);
    run.archiveResult(chatpaths::sentMessage(peer, "m1", "one"), "arch-1", start);
    EXPECT_EQ(reordered.count(), 0) << "nothing was out of place yet";
    // The archive has two right after one: it moves there, before three.
    run.archiveResult(chatpaths::sentMessage(peer, "m2", "two"), "arch-2", start + 1000);
    EXPECT_EQ(run.bodies(peer), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(reordered.count(), 1);
    EXPECT_GE(changed.count(), 1) << "a reordering follows a change";
    run.archiveResult(chatpaths::sentMessage(peer, "m3", "three"), "arch-3", start + 2000);
    EXPECT_EQ(reordered.count(), 1) << "three was in its place already";
}

} // namespace
