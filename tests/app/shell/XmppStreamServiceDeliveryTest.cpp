// What the person sends is kept until the server has it, and what the account receives
// reaches this installation whatever else happened meanwhile: a kill right after sending, no
// connection at all, another device of the account online while the application was away,
// an archive that could not be written. Each runs against every chat server (prosody and
// ejabberd, each of the test's own with TLS required and the archive on) and an independent
// second client.
#include "shell/XmppStreamService.h"

#include "data/ServerConfig.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/UserDefaults.h"
#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppMessageArchiveManagement.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppMessageCarbons.h"
#include "platform/xmpp/XmppOutbox.h"
#include "platform/xmpp/XmppRoom.h"
#include "platform/xmpp/XmppStream.h"

#include "support/ChatPeer.h"
#include "support/HomeTest.h"
#include "support/ChatServer.h"
#include "support/LoopbackRelay.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const char kSenderVariable[] = "ANLAN_CHAT_SENDER";
// With it set, the sender dies between the outbox's write and the archive's instead.
const char kDieBeforeFilingVariable[] = "ANLAN_CHAT_DIE_BEFORE_FILING";

bool waitDeliveryChat(const std::function<bool()> &predicate)
{
    return testsupport::waitFor(predicate, testsupport::waitLimitMs() * 3);
}

// Started as a child process: logs in as the stored account, sends the message the variable
// names to "peer", and is killed by its own hand as soon as the outbox has it on disk, before
// the event loop could write anything to the server. With kDieBeforeFilingVariable set, it is
// killed when the outbox files the message, after the outbox's write and before the archive's.
[[noreturn]] void sendThenDie()
{
    static int argc = 1;
    static char name[] = "sender";
    static char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QStringList parts = qEnvironmentVariable(kSenderVariable).split(QLatin1Char('|'));
    ServerConfig::setChat(parts.at(0), parts.at(1), parts.at(2).toInt(), QStringLiteral("conference.") + parts.at(1));
    XmppStreamService service;
    service.setTrustedCertificateFile(parts.at(3));
    service.setupXmppStream();
    const bool beforeFiling = qEnvironmentVariableIsSet(kDieBeforeFilingVariable);
    if (beforeFiling)
        service.xmppOutbox()->setFiling([](const platform::XmlElement &, bool, const std::function<void(bool)> &) {
            ::raise(SIGKILL);
        });
    QObject::connect(service.xmppOutbox(), &platform::XmppOutbox::kept, [] { ::raise(SIGKILL); });
    bool online = false;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, "Online", [&](const platform::Notification &) { online = true; });
    if (!service.connect() || !testsupport::waitFor([&] { return online; }, 60000))
        std::_Exit(3);
    platform::XmlElement message(QStringLiteral("message"));
    message.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
    message.setAttribute(QStringLiteral("to"), QStringLiteral("peer@") + parts.at(1));
    platform::XmlElement body(QStringLiteral("body"));
    body.setText(parts.at(4));
    message.addChild(body);
    service.sendMessage(message);
    testsupport::waitFor([] { return false; }, 60000);
    std::_Exit(4);
}

const bool g_isSender = [] {
    if (qEnvironmentVariableIsSet(kSenderVariable))
        sendThenDie();
    return false;
}();

class XmppStreamServiceDeliveryTest : public testsupport::HomeTest,
                                      public testing::WithParamInterface<testsupport::ChatServerKind> {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        if (const QString why = testsupport::chatServerMissing(GetParam()); !why.isEmpty())
            GTEST_SKIP() << qPrintable(why);
        ASSERT_TRUE(server.enableTls(true)) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("teacher", "pw1")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("peer", "pw2")) << qPrintable(server.errorText());
        server.setHibernationSeconds(hibernationSeconds());
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
        ServerConfig::setChat(server.host(), server.domain(), server.port(), server.conferenceDomain());
        platform::UserDefaults::standardUserDefaults().setObject("teacher", "OAuserName");
        platform::UserDefaults::standardUserDefaults().setObject("pw1", "OApassword");
        ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
        platform::NotificationCenter::defaultCenter().addObserver(&observerOwner, "Online",
                                                        [this](const platform::Notification &) { ++online; });
    }
    void TearDown() override
    {
        service.reset();
        HomeTest::TearDown();
    }
    // How long the server holds a dropped session for resumption (0: its own default).
    virtual int hibernationSeconds() const { return 0; }
    XmppStreamService &makeService(bool trusted = true)
    {
        service = std::make_unique<XmppStreamService>();
        if (trusted)
            service->setTrustedCertificateFile(server.certificateFile());
        service->setupXmppStream();
        return *service;
    }
    bool connectAndWaitOnline()
    {
        const int before = online;
        return service->connect() && waitDeliveryChat([&] { return online > before; });
    }
    // The account's archive as this installation filed it, oldest first.
    QStringList filed(const QString &peer, bool outgoing) const
    {
        QStringList bodies;
        for (const platform::XmppArchivedMessage &m : service->xmppMessageArchivingCoreDataStorage()->messages(peer, teacher()))
            if (m.outgoing == outgoing)
                bodies << m.body;
        return bodies;
    }
    static platform::XmlElement chat(const QString &to, const QString &text)
    {
        platform::XmlElement message("message");
        message.setAttribute("type", "chat");
        message.setAttribute("to", to);
        platform::XmlElement body("body");
        body.setText(text);
        message.addChild(body);
        return message;
    }
    // Sends through a bare client and waits until the server answered a ping sent after
    // them: it has taken every message by then.
    static bool sayAndWaitTaken(testsupport::ChatPeer &from, const QString &to, const QStringList &bodies)
    {
        for (const QString &body : bodies)
            from.say(to, body);
        platform::XmlElement ping("iq");
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ping.setAttribute("type", "get");
        ping.setAttribute("id", id);
        ping.setAttribute("to", from.stream.myJID().domain());
        ping.addChild(platform::XmlElement("ping", "urn:xmpp:ping"));
        from.stream.sendElement(ping);
        return waitDeliveryChat([&] {
            for (const auto &iq : from.iqs)
                if (iq.attribute("id") == id)
                    return true;
            return false;
        });
    }
    static QStringList bodiesOf(const QList<platform::XmlElement> &messages)
    {
        QStringList bodies;
        for (const platform::XmlElement &m : messages)
            if (m.hasChild("body"))
                bodies << m.childText("body");
        return bodies;
    }
    // Starts a sender process in this home that dies as the variables say, and waits for its end.
    void runSenderThatDies(const QString &body, bool beforeFiling)
    {
        QProcess sender;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kSenderVariable, QStringList{server.host(), server.domain(), QString::number(server.port()),
                                                server.certificateFile(), body}
                                        .join('|'));
        if (beforeFiling)
            env.insert(kDieBeforeFilingVariable, "1");
        env.insert("ANLAN_HOME", home());
        sender.setProcessEnvironment(env);
        sender.setProcessChannelMode(QProcess::MergedChannels);
        sender.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(sender.waitForFinished(testsupport::waitLimitMs() * 4));
        ASSERT_EQ(sender.exitStatus(), QProcess::CrashExit) << sender.exitCode() << qPrintable(sender.readAll());
    }
    // The messages of the peer's own archive on the server (queried as the peer) whose body
    // is that text.
    static int serverArchiveCopies(testsupport::ChatPeer &peer, const QString &body)
    {
        const QString queryId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        platform::XmlElement iq("iq");
        iq.setAttribute("type", "set");
        iq.setAttribute("id", queryId);
        platform::XmlElement query("query", "urn:xmpp:mam:2");
        query.setAttribute("queryid", queryId);
        iq.addChild(query);
        const qsizetype before = peer.messages.size();
        peer.stream.sendElement(iq);
        if (!waitDeliveryChat([&] {
                for (const auto &answer : peer.iqs)
                    if (answer.attribute("id") == queryId)
                        return true;
                return false;
            }))
            return -1;
        int copies = 0;
        for (qsizetype i = before; i < peer.messages.size(); ++i) {
            const platform::XmlElement result = peer.messages.at(i).child("result", "urn:xmpp:mam:2");
            if (result.attribute("queryid") == queryId &&
                result.child("forwarded").child("message").childText("body") == body)
                ++copies;
        }
        return copies;
    }
    // Waits until nothing more can come that was on its way: the archive's catch-up has ended
    // `runs` times since the spy was made (once a session), then a last message from the
    // peer, which the server delivers after everything before it, is filed. Adds it to what
    // is expected.
    bool waitUntilNothingMoreComes(QSignalSpy &caughtUp, int runs, testsupport::ChatPeer &from, QStringList &expected)
    {
        if (!waitDeliveryChat([&] { return caughtUp.count() >= runs && !service->xmppMessageArchiveManagement()->isCatchingUp(); }))
            return false;
        expected << "the last one";
        return sayAndWaitTaken(from, teacher(), {"the last one"}) &&
               waitDeliveryChat([&] { return filed(peer(), false).contains("the last one"); });
    }
    // A service that reaches the server through the relay, online.
    void connectThroughRelay(testsupport::LoopbackRelay &relay)
    {
        ASSERT_TRUE(relay.start());
        ServerConfig::setChat(server.host(), server.domain(), relay.port(), server.conferenceDomain());
        makeService();
        ASSERT_TRUE(connectAndWaitOnline());
    }
    // A service that reaches the server through the relay, online and in the room.
    void joinThroughRelay(testsupport::LoopbackRelay &relay, const QString &room)
    {
        connectThroughRelay(relay);
        if (HasFatalFailure())
            return;
        service->joinRoom(room);
        ASSERT_TRUE(waitDeliveryChat([&] { return inRoom(room); }));
    }
    // Whether the room has taken the service's join.
    bool inRoom(const QString &room) const
    {
        for (const platform::XmppRoom *r : service->rooms())
            if (r->roomJID().bare() == room)
                return r->isJoined();
        return false;
    }
    // Connects through the relay, makes the link die silently (nothing passes, nothing
    // closes) and sends a message of that id into it: written to the socket, never read.
    void sendIntoADeadLink(testsupport::LoopbackRelay &relay, const QString &id, const QString &body)
    {
        connectThroughRelay(relay);
        if (HasFatalFailure())
            return;
        relay.dropOpenConnections();
        const qint64 droppedBefore = relay.droppedBytes();
        platform::XmlElement lost = chat(peer(), body);
        lost.setAttribute("id", id);
        ASSERT_TRUE(service->sendMessage(lost));
        ASSERT_TRUE(waitDeliveryChat([&] { return relay.droppedBytes() > droppedBefore + 100; })) << "written into the link";
    }
    // The messages the peer received with that body.
    static QList<platform::XmlElement> received(const testsupport::ChatPeer &peer, const QString &body)
    {
        QList<platform::XmlElement> list;
        for (const platform::XmlElement &m : peer.messages)
            if (m.childText("body") == body)
                list << m;
        return list;
    }
    static platform::XmlElement groupchat(const QString &room, const QString &text)
    {
        platform::XmlElement message = chat(room, text);
        message.setAttribute("type", "groupchat");
        return message;
    }
    // Whether the client saw the room give it (or, with type "unavailable", take from it) the
    // seat room/nickname.
    static bool sawSeat(const testsupport::ChatPeer &who, const QString &seat, const QString &type = QString())
    {
        for (const platform::XmlElement &p : who.presences)
            if (p.attribute("from") == seat && p.attribute("type") == type)
                return true;
        return false;
    }
    // Takes the seat of that nickname in a room that is open (with the muc element: a join;
    // without, already in the room: a change of nickname); true once the room gave it.
    static bool takeSeat(testsupport::ChatPeer &who, const QString &room, const QString &nick, bool join = true)
    {
        const QString seat = room + "/" + nick;
        platform::XmlElement presence("presence");
        presence.setAttribute("to", seat);
        if (join)
            presence.addChild(platform::XmlElement("x", "http://jabber.org/protocol/muc"));
        who.stream.sendElement(presence);
        return waitDeliveryChat([&] { return sawSeat(who, seat); });
    }
    // Enters the room as that client, making it an instant room (open to others at once)
    // when it is not there; true once the room's presence for the client came and the room
    // took its configuration.
    static bool enterRoom(testsupport::ChatPeer &who, const QString &room, const QString &nick)
    {
        if (!takeSeat(who, room, nick))
            return false;
        platform::XmlElement iq("iq");
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        iq.setAttribute("type", "set");
        iq.setAttribute("id", id);
        iq.setAttribute("to", room);
        platform::XmlElement query("query", "http://jabber.org/protocol/muc#owner");
        platform::XmlElement form("x", "jabber:x:data");
        form.setAttribute("type", "submit");
        query.addChild(form);
        iq.addChild(query);
        who.stream.sendElement(iq);
        return waitDeliveryChat([&] {
            for (const platform::XmlElement &answer : who.iqs)
                if (answer.attribute("id") == id)
                    return answer.attribute("type") == "result";
            return false;
        });
    }
    // The bodies a client received from the room, in order.
    static QStringList roomBodies(const testsupport::ChatPeer &who, const QString &room)
    {
        QStringList bodies;
        for (const platform::XmlElement &m : who.messages)
            if (m.attribute("type") == "groupchat" && m.hasChild("body") &&
                m.attribute("from").section('/', 0, 0) == room)
                bodies << m.childText("body");
        return bodies;
    }
    QString teacher() const { return "teacher@" + server.domain(); }
    QString peer() const { return "peer@" + server.domain(); }

    std::unique_ptr<testsupport::ChatServer> ownServer = testsupport::makeChatServer(GetParam());
    testsupport::ChatServer &server = *ownServer;
    std::unique_ptr<XmppStreamService> service;
    QObject observerOwner;
    int online = 0;
};

TEST_P(XmppStreamServiceDeliveryTest, AMessageKilledRightAfterItsSendArrivesOnceAfterTheRestart)
{
    ASSERT_FALSE(g_isSender);
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());

    runSenderThatDies("sent just before the end", false);
    if (HasFatalFailure())
        return;

    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    EXPECT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains("sent just before the end"); }));
    // Whatever comes late would come now.
    service->sendMessage(chat(peer(), "after the restart"));
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains("after the restart"); }));
    EXPECT_EQ(bodiesOf(other.messages), (QStringList{"sent just before the end", "after the restart"}));
    EXPECT_EQ(filed(peer(), true), (QStringList{"sent just before the end", "after the restart"}));
    EXPECT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
}

TEST_P(XmppStreamServiceDeliveryTest, AMessageSentWhileNeverConnectedIsShownKeptAndGoesWhenTheChatConnects)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    // The server's certificate is not trusted: the chat never comes online.
    makeService(false);
    ASSERT_TRUE(service->connect());
    ASSERT_TRUE(waitDeliveryChat([&] { return service->xmppStream()->isDisconnected(); }));
    ASSERT_EQ(online, 0);
    ASSERT_TRUE(service->sendMessage(chat(peer(), "typed while offline")));
    EXPECT_TRUE(waitDeliveryChat([&] { return filed(peer(), true) == QStringList{"typed while offline"}; }));

    // The next start trusts it.
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains("typed while offline"); }));
    ASSERT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
    EXPECT_EQ(bodiesOf(other.messages), QStringList{"typed while offline"});
    EXPECT_EQ(filed(peer(), true), QStringList{"typed while offline"});
}

TEST_P(XmppStreamServiceDeliveryTest, WithAnotherDeviceOnlineWhileAwayEveryMessageIsThereAfterTheRestartOnceInOrder)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    testsupport::ChatPeer secondDevice(server, "teacher", "pw1");
    ASSERT_TRUE(secondDevice.login());

    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    // Once the server sends copies, the message before the end reaches this session live or
    // as a copy: only what comes while the application is away needs the server's archive.
    ASSERT_TRUE(waitDeliveryChat([&] { return service->xmppMessageCarbons()->isEnabled(); }));
    QStringList expected{"before"};
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), expected));
    ASSERT_TRUE(waitDeliveryChat([&] { return filed(peer(), false) == expected; }));

    service.reset(); // the application ends; the other device stays
    QStringList away;
    for (int i = 1; i <= 50; ++i)
        away << QStringLiteral("away %1").arg(i);
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), away));
    expected << away;
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(secondDevice.messages).size() >= 51; }));

    makeService();
    QSignalSpy caughtUp(service->xmppMessageArchiveManagement(), &platform::XmppMessageArchiveManagement::caughtUp);
    ASSERT_TRUE(connectAndWaitOnline());
    const bool arrived = waitDeliveryChat([&] { return filed(peer(), false).size() >= expected.size(); });
    EXPECT_TRUE(arrived);
    // Late copies would come before the end of this.
    ASSERT_TRUE(waitUntilNothingMoreComes(caughtUp, 1, other, expected));
    EXPECT_EQ(filed(peer(), false).join(" | ").toStdString(), expected.join(" | ").toStdString());
}

TEST_P(XmppStreamServiceDeliveryTest, WhatAnotherDeviceSendsAndReceivesIsFiledHereToo)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    ASSERT_TRUE(waitDeliveryChat([&] { return service->xmppMessageCarbons()->isEnabled(); }));
    testsupport::ChatPeer secondDevice(server, "teacher", "pw1");
    ASSERT_TRUE(secondDevice.login());

    secondDevice.say(peer(), "from the other device");
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains("from the other device"); }));
    // Addressed to the other device alone.
    ASSERT_TRUE(sayAndWaitTaken(other, secondDevice.stream.boundJID().full(), {"to the other device"}));

    EXPECT_TRUE(waitDeliveryChat([&] { return filed(peer(), true) == QStringList{"from the other device"}; }))
        << filed(peer(), true).join(',').toStdString();
    EXPECT_TRUE(waitDeliveryChat([&] { return filed(peer(), false) == QStringList{"to the other device"}; }))
        << filed(peer(), false).join(',').toStdString();
}

TEST_P(XmppStreamServiceDeliveryTest, AMessageWhoseFilingFailedIsNotAcknowledgedAndIsFiledOnceWhenItComesAgain)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    makeService();
    // Each session catches up; the first one's may be cut by the locked archive, so what
    // counts is a catch-up that ended in a session after the drop (noted with the number of
    // sessions so far).
    QList<int> caughtUpIn;
    QObject::connect(service->xmppMessageArchiveManagement(), &platform::XmppMessageArchiveManagement::caughtUp,
                     service.get(), [&] { caughtUpIn << online; });
    ASSERT_TRUE(connectAndWaitOnline());
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), {"first"}));
    ASSERT_TRUE(waitDeliveryChat([&] { return filed(peer(), false) == QStringList{"first"}; }));

    // Another writer holds the archive: every write of the service fails meanwhile.
    auto blocker = platform::SqliteConnection::open(platform::ChatStoreSchema::archivePath());
    ASSERT_TRUE(blocker);
    ASSERT_TRUE(blocker->executeScript("BEGIN EXCLUSIVE"));
    const int onlineBefore = online;
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), {"while the archive is locked"}));
    EXPECT_TRUE(waitDeliveryChat([&] { return !service->xmppStream()->isAuthenticated(); }))
        << "the link was kept (and the message acknowledged) though it was not filed";
    ASSERT_TRUE(blocker->executeScript("COMMIT"));
    blocker.reset();

    EXPECT_TRUE(waitDeliveryChat([&] { return online > onlineBefore; }));
    EXPECT_TRUE(waitDeliveryChat([&] { return filed(peer(), false).size() >= 2; }));
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), {"after"}));
    ASSERT_TRUE(waitDeliveryChat([&] { return filed(peer(), false).size() >= 3; }));
    QStringList expected{"first", "while the archive is locked", "after", "the last one"};
    // Late copies would come before the last one.
    ASSERT_TRUE(waitDeliveryChat([&] {
        return !caughtUpIn.isEmpty() && caughtUpIn.last() > onlineBefore &&
               !service->xmppMessageArchiveManagement()->isCatchingUp();
    }));
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), {"the last one"}));
    ASSERT_TRUE(waitDeliveryChat([&] { return filed(peer(), false).contains("the last one"); }));
    EXPECT_EQ(filed(peer(), false).join(" | ").toStdString(), expected.join(" | ").toStdString());
}

TEST_P(XmppStreamServiceDeliveryTest, AMessageKilledBetweenTheOutboxAndTheArchiveIsShownOnceAndArrivesOnce)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    runSenderThatDies("killed between the two writes", true);
    if (HasFatalFailure())
        return;

    makeService();
    // Filed when the outbox opens, before any session.
    EXPECT_TRUE(waitDeliveryChat([&] { return filed(peer(), true) == QStringList{"killed between the two writes"}; }))
        << qPrintable(filed(peer(), true).join(" | "));
    ASSERT_TRUE(connectAndWaitOnline());
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains("killed between the two writes"); }));
    service->sendMessage(chat(peer(), "after the restart"));
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains("after the restart"); }));
    EXPECT_EQ(bodiesOf(other.messages), (QStringList{"killed between the two writes", "after the restart"}));
    EXPECT_EQ(filed(peer(), true), (QStringList{"killed between the two writes", "after the restart"}));

    // A second start files nothing again.
    ASSERT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
    service.reset();
    makeService();
    ASSERT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->isLoaded(); }));
    EXPECT_EQ(filed(peer(), true), (QStringList{"killed between the two writes", "after the restart"}));
}

// The link dies with the message in it (written to the socket, never read by the server), then
// closes: the stream resumes the session and sends again what the server did not count. The
// outbox must not send it a second time.
TEST_P(XmppStreamServiceDeliveryTest, AMessageInTheLinkWhenItIsCutArrivesOnceAfterTheResumption)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    testsupport::LoopbackRelay relay(server.port());
    sendIntoADeadLink(relay, "in-the-link-1", "typed as the link died");
    if (HasFatalFailure())
        return;
    const int onlineBefore = online;
    relay.cutOpenConnections();
    ASSERT_TRUE(waitDeliveryChat([&] { return online > onlineBefore; }));
    EXPECT_TRUE(service->xmppStream()->resumedSession());

    // Anything sent again comes before what is sent now.
    service->sendMessage(chat(peer(), "after the resumption"));
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains("after the resumption"); }));
    EXPECT_EQ(bodiesOf(other.messages), (QStringList{"typed as the link died", "after the resumption"}));
    EXPECT_EQ(serverArchiveCopies(other, "typed as the link died"), 1);
    EXPECT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
}

// The server takes a message but its count of what it has never comes back before the link
// is cut; the session is resumed. Later a message is written into a link that dies, and the
// link is cut again. Every message reaches the peer once: a resumption sends again by the
// server's count, not by what the library had numbered from the first message it still held
// (which took the message in the dead link for one the server had, and it was lost).
TEST_P(XmppStreamServiceDeliveryTest, AResumptionAfterACountThatNeverCameLosesNothingAtTheNextCut)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    testsupport::LoopbackRelay relay(server.port());
    connectThroughRelay(relay);
    if (HasFatalFailure())
        return;
    auto resumeAfterCut = [&] {
        const int onlineBefore = online;
        relay.cutOpenConnections();
        return waitDeliveryChat([&] { return online > onlineBefore; }) && service->xmppStream()->resumedSession();
    };
    const QStringList bodies{"taken, its count lost", "after the first resumption", "into the dead link",
                             "after the second resumption"};

    relay.muteDownstreamNow();
    ASSERT_TRUE(service->sendMessage(chat(peer(), bodies[0])));
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains(bodies[0]); }));
    ASSERT_TRUE(resumeAfterCut());
    ASSERT_TRUE(service->sendMessage(chat(peer(), bodies[1])));
    ASSERT_TRUE(waitDeliveryChat([&] {
        return bodiesOf(other.messages).contains(bodies[1]) && service->xmppOutbox()->pending().isEmpty();
    }));

    relay.dropOpenConnectionsNow();
    const qint64 droppedBefore = relay.droppedBytes();
    ASSERT_TRUE(service->sendMessage(chat(peer(), bodies[2])));
    ASSERT_TRUE(waitDeliveryChat([&] { return relay.droppedBytes() > droppedBefore + 100; })) << "written into the link";
    ASSERT_TRUE(resumeAfterCut());
    ASSERT_TRUE(service->sendMessage(chat(peer(), bodies[3])));
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains(bodies[3]); }));

    EXPECT_EQ(bodiesOf(other.messages), bodies);
    EXPECT_EQ(serverArchiveCopies(other, bodies[2]), 1);
    EXPECT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
}

// The link dies with the message in it and the application ends: the next start has a new
// session, where only the outbox can send it again: once, with the same id and origin id.
TEST_P(XmppStreamServiceDeliveryTest, AMessageThatNeverReachedTheServerGoesOnceAfterARestartWithItsId)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    testsupport::LoopbackRelay relay(server.port());
    sendIntoADeadLink(relay, "before-the-restart-1", "typed before the restart");
    if (HasFatalFailure())
        return;
    service.reset();

    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    EXPECT_FALSE(service->xmppStream()->resumedSession());
    service->sendMessage(chat(peer(), "after the restart"));
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains("after the restart"); }));
    EXPECT_EQ(bodiesOf(other.messages), (QStringList{"typed before the restart", "after the restart"}));
    const QList<platform::XmlElement> copies = received(other, "typed before the restart");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies.first().attribute("id"), "before-the-restart-1");
    EXPECT_EQ(copies.first().child("origin-id", "urn:xmpp:sid:0").attribute("id"), "before-the-restart-1");
    EXPECT_EQ(serverArchiveCopies(other, "typed before the restart"), 1);
    EXPECT_EQ(filed(peer(), true), (QStringList{"typed before the restart", "after the restart"}));
}

// The server takes the messages, but its answer never comes back before the application ends
// (killed, or the link died with the answer in it): the next start has a new session and the
// outbox still holds them. The server's archive of the account says which it has: those are
// not sent again, the one it lacks is, and the peer and the archives have each once. The
// archive is read from the time the messages were kept, or, for a file of an earlier version
// that holds no times, from its newest end.
TEST_P(XmppStreamServiceDeliveryTest, MessagesTheServerTookBeforeTheEndAreNotSentAgainAfterARestart)
{
    struct Case {
        const char *name;
        bool timesKnown;
    };
    const Case cases[] = {{"the times they were kept known", true}, {"an outbox file without times", false}};
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    QStringList expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LoopbackRelay relay(server.port());
        connectThroughRelay(relay);
        if (HasFatalFailure())
            return;
        const QString tag = c.timesKnown ? QString() : QString(" (no times)");
        const QStringList taken{"taken 1" + tag, "taken 2" + tag, "taken 3" + tag};
        relay.muteDownstreamNow();
        for (const QString &body : taken)
            ASSERT_TRUE(service->sendMessage(chat(peer(), body)));
        ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages) == expected + taken; })) << "the server took them";
        relay.dropOpenConnectionsNow();
        const qint64 droppedBefore = relay.droppedBytes();
        ASSERT_TRUE(service->sendMessage(chat(peer(), "never reached the server" + tag)));
        ASSERT_TRUE(waitDeliveryChat([&] { return relay.droppedBytes() > droppedBefore + 100; })) << "written into the link";
        ASSERT_EQ(service->xmppOutbox()->pending().size(), 4) << "the server's answers came through";
        service.reset();
        if (!c.timesKnown) {
            auto file = platform::SqliteConnection::open(platform::ChatStoreSchema::outboxPath());
            ASSERT_TRUE(file && file->executeScript("UPDATE outbox SET kept = 0"));
        }

        ServerConfig::setChat(server.host(), server.domain(), server.port(), server.conferenceDomain());
        makeService();
        ASSERT_TRUE(connectAndWaitOnline());
        EXPECT_FALSE(service->xmppStream()->resumedSession());
        service->sendMessage(chat(peer(), "after the restart" + tag));
        ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains("after the restart" + tag); }));
        expected << taken << "never reached the server" + tag << "after the restart" + tag;
        EXPECT_EQ(bodiesOf(other.messages).join(" | ").toStdString(), expected.join(" | ").toStdString());
        for (const QString &body : expected) {
            SCOPED_TRACE(body.toStdString());
            EXPECT_EQ(serverArchiveCopies(other, body), 1) << "the peer's archive on the server";
        }
        EXPECT_EQ(filed(peer(), true), expected);
        EXPECT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
        service.reset();
    }
}

// What XML cannot carry never reaches the stanza builder: each body is made carriable before
// it is kept, so what the sender's conversation shows is what the peer gets. Line ends too:
// XML reading turns a carriage return (alone or before a line feed) into a line feed, so the
// copy kept here has the line feed, and the server archive's copy, read back by the next
// catch-up, is known as the same message.
TEST_P(XmppStreamServiceDeliveryTest, BodiesWithCharactersXmlCannotCarryGoAsTheyAreShown)
{
    struct Case {
        const char *name;
        QString typed;
        QString sent;
    };
    const QChar lone(char16_t(0xD800));
    const QList<Case> cases{
        {"vertical tab, a manual line break", "one\vtwo", "one\ntwo"},
        {"form feed, a page break", "page\fnext", "page\nnext"},
        {"escape", "a\x1b[1mb", "a[1mb"},
        {"bell", "ring\a!", "ring!"},
        {"nul", QString("x") + QChar(0) + "y", "xy"},
        {"U+FFFE", QString("x") + QChar(0xFFFE) + "y", QString("x") + QChar(0xFFFD) + "y"},
        {"a lone surrogate half", QString("x") + lone + "y", QString("x") + QChar(0xFFFD) + "y"},
        {"tab and line feed stay", "a\tb\nc", "a\tb\nc"},
        {"a pair of surrogates stays", QString::fromUtf8("笑😀"), QString::fromUtf8("笑😀")},
        {"carriage return", "first\rsecond", "first\nsecond"},
        {"carriage return and line feed", "first\r\nsecond\r\n", "first\nsecond\n"},
        {"mixed line ends", "a\r\nb\rc\nd\r\r\ne\n\rf\r", "a\nb\nc\nd\n\ne\n\nf\n"},
    };
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    for (const Case &c : cases)
        EXPECT_TRUE(service->sendMessage(chat(peer(), c.typed))) << c.name;
    service->sendMessage(chat(peer(), "end"));
    ASSERT_TRUE(waitDeliveryChat([&] { return bodiesOf(other.messages).contains("end"); }));
    ASSERT_TRUE(waitDeliveryChat([&] { return filed(peer(), true).size() == cases.size() + 1; }));
    const QStringList arrived = bodiesOf(other.messages);
    const QStringList shown = filed(peer(), true);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).name);
        EXPECT_EQ(i < shown.size() ? shown.at(i) : QString(), cases.at(i).sent) << "shown";
        EXPECT_EQ(i < arrived.size() ? arrived.at(i) : QString(), cases.at(i).sent) << "arrived";
    }
    EXPECT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));

    // After a restart the catch-up reads the server archive's copies: each is filed already.
    QStringList expected;
    for (const Case &c : cases)
        expected << c.sent;
    expected << "end";
    service.reset();
    makeService();
    QSignalSpy caughtUp(service->xmppMessageArchiveManagement(), &platform::XmppMessageArchiveManagement::caughtUp);
    ASSERT_TRUE(connectAndWaitOnline());
    ASSERT_TRUE(waitDeliveryChat([&] { return caughtUp.count() >= 1 && !service->xmppMessageArchiveManagement()->isCatchingUp(); }));
    service->xmppMessageArchivingCoreDataStorage()->flush();
    EXPECT_EQ(filed(peer(), true), expected) << "one copy of each after the catch-up";
}

// A message the server answers with an error is given up, not sent again at every session.
TEST_P(XmppStreamServiceDeliveryTest, AMessageTheServerRefusesIsGivenUpAndNotSentAgain)
{
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    QSignalSpy refused(service->xmppOutbox(), &platform::XmppOutbox::refused);
    platform::XmlElement nowhere = chat("someone@elsewhere.invalid", "to a server that does not exist");
    nowhere.setAttribute("id", "refused-1");
    ASSERT_TRUE(service->sendMessage(nowhere));
    ASSERT_TRUE(waitDeliveryChat([&] { return refused.size() == 1; }));
    EXPECT_EQ(refused.first().at(0).toString(), "refused-1");
    EXPECT_FALSE(refused.first().at(1).toString().isEmpty()) << "the error's condition";
    EXPECT_FALSE(service->xmppOutbox()->isPending("refused-1"));
    EXPECT_TRUE(service->wasRefused("refused-1"));
    service.reset();
    makeService();
    ASSERT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->isLoaded(); }));
    EXPECT_TRUE(service->xmppOutbox()->pending().isEmpty());
    EXPECT_TRUE(service->wasRefused("refused-1")) << "still refused after the restart";
    EXPECT_FALSE(service->wasRefused("never-sent"));
}

// A room message goes through the outbox as every message does. Written into a link that
// dies, it arrives once after the resumption. Typed while away (no connection, then the
// application starts again), it waits until the new session is in the room again (a room
// refuses what a non-occupant sends) and arrives there once.
TEST_P(XmppStreamServiceDeliveryTest, ARoomMessageArrivesOnceAfterACutAndAfterARestart)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    const QString room = "staff@" + server.conferenceDomain();
    ASSERT_TRUE(enterRoom(other, room, "peer"));
    testsupport::LoopbackRelay relay(server.port());
    joinThroughRelay(relay, room);
    if (HasFatalFailure())
        return;

    relay.dropOpenConnections();
    const qint64 droppedBefore = relay.droppedBytes();
    platform::XmlElement lost = groupchat(room, "typed as the link died");
    lost.setAttribute("id", "room-in-the-link-1");
    ASSERT_TRUE(service->sendMessage(lost));
    ASSERT_TRUE(waitDeliveryChat([&] { return relay.droppedBytes() > droppedBefore + 100; })) << "written into the link";
    const int onlineBefore = online;
    relay.cutOpenConnections();
    ASSERT_TRUE(waitDeliveryChat([&] { return online > onlineBefore; }));
    EXPECT_TRUE(service->xmppStream()->resumedSession());
    ASSERT_TRUE(waitDeliveryChat([&] { return roomBodies(other, room).contains("typed as the link died"); }));
    ASSERT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));

    service.reset();
    makeService(); // not connected: the message waits on disk
    ASSERT_TRUE(service->sendMessage(groupchat(room, "typed while away")));
    ASSERT_TRUE(waitDeliveryChat([&] { return filed(room, true).contains("typed while away"); }));
    service.reset();
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    EXPECT_FALSE(service->xmppStream()->resumedSession());
    ASSERT_TRUE(waitDeliveryChat([&] { return roomBodies(other, room).contains("typed while away"); }))
        << "sent before the session was in the room again, the room refused it";
    // Whatever would come late comes before this.
    ASSERT_TRUE(service->sendMessage(groupchat(room, "the last one")));
    ASSERT_TRUE(waitDeliveryChat([&] { return roomBodies(other, room).contains("the last one"); }));
    const QStringList expected{"typed as the link died", "typed while away", "the last one"};
    EXPECT_EQ(roomBodies(other, room), expected);
    EXPECT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
    EXPECT_EQ(filed(room, true), expected);
}

// A room that answers the join with an error (another occupant holds the nickname) takes
// nothing from the session: what waits for it is refused with the error's condition at once,
// and so is what is kept for it afterwards, until a join is asked again. Once the nickname
// is free, the next join is taken and a message goes, once.
TEST_P(XmppStreamServiceDeliveryTest, ARoomThatRefusesTheJoinRefusesWhatWaitsForIt)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    const QString room = "staff@" + server.conferenceDomain();
    ASSERT_TRUE(enterRoom(other, room, "teacher")) << "the peer holds the nickname the application joins with";
    // A second occupant keeps the room open when the peer gives the nickname up: a room left
    // empty ends (ejabberd's at the leave, prosody's even at a change of nickname), and the
    // next join would make a new room or, reaching the old one as it ends, go unanswered.
    testsupport::ChatPeer keeper(server, "peer", "pw2");
    ASSERT_TRUE(keeper.login());
    ASSERT_TRUE(takeSeat(keeper, room, "keeper"));
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    QSignalSpy refused(service->xmppOutbox(), &platform::XmppOutbox::refused);
    QSignalSpy roomRefused(service.get(), &XmppStreamService::roomRefused);
    platform::XmlElement waiting = groupchat(room, "waits for the room");
    waiting.setAttribute("id", "waits-1");
    ASSERT_TRUE(service->sendMessage(waiting));
    // Kept and filed: it waits for the room.
    ASSERT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().size() == 1; }));

    service->joinRoom(room);
    ASSERT_TRUE(waitDeliveryChat([&] { return roomRefused.size() == 1; }));
    EXPECT_EQ(roomRefused.first().at(0).toString(), room);
    EXPECT_EQ(roomRefused.first().at(1).toString(), "conflict");
    EXPECT_EQ(service->roomRefusal(room), "conflict");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().at(0).toString(), "waits-1");
    EXPECT_EQ(refused.first().at(1).toString(), "conflict");
    EXPECT_TRUE(service->wasRefused("waits-1"));
    EXPECT_FALSE(service->xmppOutbox()->isPending("waits-1"));

    platform::XmlElement after = groupchat(room, "typed after the refusal");
    after.setAttribute("id", "after-1");
    ASSERT_TRUE(service->sendMessage(after));
    ASSERT_TRUE(waitDeliveryChat([&] { return refused.size() == 2; }));
    EXPECT_EQ(refused.last().at(0).toString(), "after-1");

    // The peer takes another nickname, so "teacher" is free again: the next join is taken.
    ASSERT_TRUE(takeSeat(other, room, "peer", false));
    service->joinRoom(room);
    EXPECT_TRUE(service->roomRefusal(room).isEmpty()) << "a join asked again";
    ASSERT_TRUE(waitDeliveryChat([&] { return inRoom(room); }));
    ASSERT_TRUE(service->sendMessage(groupchat(room, "once in the room")));
    ASSERT_TRUE(waitDeliveryChat([&] { return roomBodies(other, room).contains("once in the room"); }));
    EXPECT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
    EXPECT_EQ(roomBodies(other, room), QStringList{"once in the room"});
    EXPECT_EQ(refused.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, XmppStreamServiceDeliveryTest, testing::ValuesIn(testsupport::everyChatServer()),
                         testsupport::chatServerTestName);

// The server holds a dropped session for a short while only: a link down for longer costs the
// session, and the next one is new.
class XmppStreamServiceRoomDeliveryTest : public XmppStreamServiceDeliveryTest {
protected:
    int hibernationSeconds() const override { return 3; }
};

// The room takes a message but its answer never comes back, and the session then ends for
// good: the server lets it go while the link is down, or the application starts again. The
// new session joins the room again, reads the room's archive there and finds the message: it
// is not sent again, and the room has it once.
TEST_P(XmppStreamServiceRoomDeliveryTest, ARoomMessageTheRoomTookIsNotSentAgainByANewSession)
{
    struct Case {
        const char *name;
        bool restart;
    };
    const Case cases[] = {{"the session expired while the link was down", false},
                          {"the application started again", true}};
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString room = QString(c.restart ? "restart" : "expiry") + "@" + server.conferenceDomain();
        ASSERT_TRUE(enterRoom(other, room, "peer"));
        testsupport::LoopbackRelay relay(server.port());
        joinThroughRelay(relay, room);
        if (HasFatalFailure())
            return;

        relay.muteDownstreamNow();
        platform::XmlElement taken = groupchat(room, "taken, its answer lost");
        taken.setAttribute("id", QString("taken-in-") + (c.restart ? "restart" : "expiry"));
        ASSERT_TRUE(service->sendMessage(taken));
        ASSERT_TRUE(waitDeliveryChat([&] { return roomBodies(other, room).contains("taken, its answer lost"); }));
        ASSERT_EQ(service->xmppOutbox()->pending().size(), 1) << "the room's answer came through";
        const int onlineBefore = online;
        if (c.restart) {
            service.reset();
            ServerConfig::setChat(server.host(), server.domain(), server.port(), server.conferenceDomain());
            makeService();
            ASSERT_TRUE(connectAndWaitOnline());
        } else {
            relay.setRefusing(true);
            relay.cutOpenConnections();
            // The server lets the session go: the room gives up its seat.
            ASSERT_TRUE(waitDeliveryChat([&] { return sawSeat(other, room + "/teacher", "unavailable"); }));
            relay.setRefusing(false);
            ASSERT_TRUE(waitDeliveryChat([&] { return online > onlineBefore; }));
        }
        EXPECT_FALSE(service->xmppStream()->resumedSession());
        // The rooms of the archive are joined again at every login.
        ASSERT_TRUE(waitDeliveryChat([&] { return inRoom(room); }));
        ASSERT_TRUE(service->sendMessage(groupchat(room, "the last one")));
        ASSERT_TRUE(waitDeliveryChat([&] { return roomBodies(other, room).contains("the last one"); }));
        const QStringList expected{"taken, its answer lost", "the last one"};
        EXPECT_EQ(roomBodies(other, room), expected);
        EXPECT_TRUE(waitDeliveryChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
        EXPECT_EQ(filed(room, true), expected);
        service.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, XmppStreamServiceRoomDeliveryTest, testing::ValuesIn(testsupport::everyChatServer()),
                         testsupport::chatServerTestName);

} // namespace
