#include "platform/app/Scheduler.h"
#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppMessageCarbons.h"
#include "platform/xmpp/XmppStream.h"

#include "support/HomeTest.h"

#include <QDateTime>
#include <algorithm>

using platform::XmlElement;
using platform::XmppArchivedMessage;

namespace filedonce {

const QString kMe = QStringLiteral("me@anlan.local");
constexpr qint64 kHourMs = 60 * 60 * 1000;

// One run of the application: the archive store with the archiving and copy modules on a
// stream of the account, nothing else in memory. A restart is a new run on the same files.
struct AppRun {
    platform::XmppStream stream;
    platform::XmppMessageArchivingStorage storage;
    platform::XmppMessageArchiving archiving{&storage};
    platform::XmppMessageCarbons carbons{&archiving};

    AppRun()
    {
        stream.setMyJID(platform::XmppJID::jidWithString(kMe + QStringLiteral("/desk")));
        archiving.activate(&stream);
        carbons.activate(&stream);
        archiving.setStanzaIdsTrusted(true);
    }
    ~AppRun()
    {
        carbons.deactivate();
        archiving.deactivate();
        storage.close();
    }
    // A result of the server's archive, filed as the catch-up files it and committed.
    void archiveResult(const QString &message, const QString &archiveId, qint64 stampMs)
    {
        XmlElement forwarded(QStringLiteral("forwarded"), QStringLiteral("urn:xmpp:forward:0"));
        XmlElement delay(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay"));
        delay.setAttribute(QStringLiteral("stamp"), stamp(stampMs));
        forwarded.addChild(delay);
        forwarded.addChild(*XmlElement::parse(message));
        ASSERT_TRUE(archiving.fileForwarded(&stream, forwarded, archiveId));
        archiving.xmppStreamWillAcknowledge(&stream);
        storage.flush();
    }
    static QString stamp(qint64 ms)
    {
        // Servers stamp whole seconds.
        return QDateTime::fromMSecsSinceEpoch(ms / 1000 * 1000, Qt::UTC).toString(Qt::ISODate);
    }
    QStringList bodies(const QString &peer)
    {
        storage.flush(); // what was handed over is committed on the store's thread
        QStringList out;
        for (const XmppArchivedMessage &m : storage.messages(peer, kMe))
            out << m.body;
        return out;
    }
};

// A message from peer as its sender wrote it.
QString sentMessage(const QString &peer, const QString &id, const QString &body)
{
    return QStringLiteral("<message xmlns='jabber:client' from='%1/phone' to='%2' type='chat' id='%3'>"
                          "<body>%4</body><origin-id xmlns='urn:xmpp:sid:0' id='%3'/></message>")
        .arg(peer, kMe, id, body);
}

// The same message as each path brings it.
QString live(const QString &peer, const QString &id, const QString &body, const QString &archiveId)
{
    return QStringLiteral("<message xmlns='jabber:client' from='%1/phone' to='%2/desk' type='chat' id='%3'>"
                          "<body>%4</body><origin-id xmlns='urn:xmpp:sid:0' id='%3'/>"
                          "<stanza-id xmlns='urn:xmpp:sid:0' by='%2' id='%5'/></message>")
        .arg(peer, kMe, id, body, archiveId);
}
QString offline(const QString &peer, const QString &id, const QString &body, qint64 stampMs)
{
    return QStringLiteral("<message xmlns='jabber:client' from='%1/phone' to='%2' type='chat' id='%3'>"
                          "<body>%4</body><origin-id xmlns='urn:xmpp:sid:0' id='%3'/>"
                          "<delay xmlns='urn:xmpp:delay' from='anlan.local' stamp='%5'/></message>")
        .arg(peer, kMe, id, body, AppRun::stamp(stampMs));
}
QString carbon(const QString &peer, const QString &id, const QString &body)
{
    return QStringLiteral("<message xmlns='jabber:client' from='%2' to='%2/desk' type='chat'>"
                          "<received xmlns='urn:xmpp:carbons:2'><forwarded xmlns='urn:xmpp:forward:0'>"
                          "<message xmlns='jabber:client' from='%1/phone' to='%2/tablet' type='chat' id='%3'>"
                          "<body>%4</body><origin-id xmlns='urn:xmpp:sid:0' id='%3'/></message>"
                          "</forwarded></received></message>")
        .arg(peer, kMe, id, body);
}

} // namespace filedonce

namespace {
using namespace filedonce;
using XmppMessageFiledOnceTest = testsupport::HomeTest;

// One message brought by every path, in every order, a restart between any two: live (with
// the archive's stanza-id), from the offline store and from the archive (stamped an hour
// before, in whole seconds), and as another device's copy. It is filed once, whatever
// came first.
TEST_F(XmppMessageFiledOnceTest, EveryOrderOfThePathsFilesAMessageOnce)
{
    const qint64 sent = platform::Scheduler::instance().nowMs() - kHourMs;
    QStringList paths{"archive", "carbon", "live", "offline"};
    int n = 0;
    do {
        const QString name = paths.join(QLatin1Char(','));
        SCOPED_TRACE(name.toStdString());
        const QString peer = QStringLiteral("peer%1@anlan.local").arg(++n);
        for (const QString &path : std::as_const(paths)) {
            AppRun run; // each path in a run of its own
            if (path == QLatin1String("live"))
                run.stream.injectElement(live(peer, "m-1", "hello", "arch-1"));
            else if (path == QLatin1String("offline"))
                run.stream.injectElement(offline(peer, "m-1", "hello", sent));
            else if (path == QLatin1String("carbon"))
                run.stream.injectElement(carbon(peer, "m-1", "hello"));
            else
                run.archiveResult(sentMessage(peer, "m-1", "hello"), "arch-1", sent);
        }
        AppRun after;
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
        AppRun last; // the run before the restart: the last message before the person quit
        last.stream.injectElement(live(peer, "m-1", "see you", "arch-1"));
        ASSERT_EQ(last.bodies(peer), QStringList{"see you"});
    }
    clock.advance(kHourMs);
    AppRun run;
    run.stream.injectElement(offline(peer, "m-2", "an hour later", clock.nowMs() - 60 * 1000));
    run.archiveResult(sentMessage(peer, "m-1", "see you"), "arch-1", beforeQuit);
    run.archiveResult(sentMessage(peer, "m-2", "an hour later"), "arch-2", clock.nowMs() - 60 * 1000);
    run.archiveResult(sentMessage(peer, "m-3", "still there?"), "arch-3", clock.nowMs() - 30 * 1000);
    EXPECT_EQ(run.bodies(peer), (QStringList{"see you", "an hour later", "still there?"}));
}

} // namespace
