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
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppMessageCarbons.h"
#include "platform/xmpp/XmppOutbox.h"
#include "platform/xmpp/XmppStream.h"

#include "support/ChatPeer.h"
#include "support/HomeTest.h"
#include "support/ChatServer.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUuid>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const char kSenderVariable[] = "ANLAN_CHAT_SENDER";

bool waitChat(const std::function<bool()> &predicate)
{
    return testsupport::waitFor(predicate, testsupport::waitLimitMs() * 3);
}

// Started as a child process: logs in as the stored account, sends the message the variable
// names to "peer", and is killed by its own hand right after the send returned, before the
// event loop could write anything.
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
    bool online = false;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, "Online", [&](const Notification &) { online = true; });
    if (!service.connect() || !testsupport::waitFor([&] { return online; }, 60000))
        std::_Exit(3);
    XmlElement message(QStringLiteral("message"));
    message.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
    message.setAttribute(QStringLiteral("to"), QStringLiteral("peer@") + parts.at(1));
    XmlElement body(QStringLiteral("body"));
    body.setText(parts.at(4));
    message.addChild(body);
    service.sendMessage(message);
    ::raise(SIGKILL);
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
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
        ServerConfig::setChat(server.host(), server.domain(), server.port(), server.conferenceDomain());
        UserDefaults::standardUserDefaults().setObject("teacher", "OAuserName");
        UserDefaults::standardUserDefaults().setObject("pw1", "OApassword");
        ASSERT_TRUE(UserDefaults::standardUserDefaults().synchronize());
        NotificationCenter::defaultCenter().addObserver(&observerOwner, "Online",
                                                        [this](const Notification &) { ++online; });
    }
    void TearDown() override
    {
        service.reset();
        HomeTest::TearDown();
    }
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
        return service->connect() && waitChat([&] { return online > before; });
    }
    // The account's archive as this installation filed it, oldest first.
    QStringList filed(const QString &peer, bool outgoing) const
    {
        QStringList bodies;
        for (const XmppArchivedMessage &m : service->xmppMessageArchivingCoreDataStorage()->messages(peer, teacher()))
            if (m.outgoing == outgoing)
                bodies << m.body;
        return bodies;
    }
    static XmlElement chat(const QString &to, const QString &text)
    {
        XmlElement message("message");
        message.setAttribute("type", "chat");
        message.setAttribute("to", to);
        XmlElement body("body");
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
        XmlElement ping("iq");
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ping.setAttribute("type", "get");
        ping.setAttribute("id", id);
        ping.setAttribute("to", from.stream.myJID().domain());
        ping.addChild(XmlElement("ping", "urn:xmpp:ping"));
        from.stream.sendElement(ping);
        return waitChat([&] {
            for (const auto &iq : from.iqs)
                if (iq.attribute("id") == id)
                    return true;
            return false;
        });
    }
    static QStringList bodiesOf(const QList<XmlElement> &messages)
    {
        QStringList bodies;
        for (const XmlElement &m : messages)
            if (m.hasChild("body"))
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

    QProcess sender;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kSenderVariable, QStringList{server.host(), server.domain(), QString::number(server.port()),
                                            server.certificateFile(), "sent just before the end"}
                                    .join('|'));
    env.insert("ANLAN_HOME", home());
    sender.setProcessEnvironment(env);
    sender.setProcessChannelMode(QProcess::MergedChannels);
    sender.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(sender.waitForFinished(testsupport::waitLimitMs() * 4));
    ASSERT_EQ(sender.exitStatus(), QProcess::CrashExit) << sender.exitCode() << qPrintable(sender.readAll());

    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    EXPECT_TRUE(waitChat([&] { return bodiesOf(other.messages).contains("sent just before the end"); }));
    // Whatever comes late would come now.
    service->sendMessage(chat(peer(), "after the restart"));
    ASSERT_TRUE(waitChat([&] { return bodiesOf(other.messages).contains("after the restart"); }));
    EXPECT_EQ(bodiesOf(other.messages), (QStringList{"sent just before the end", "after the restart"}));
    EXPECT_EQ(filed(peer(), true), (QStringList{"sent just before the end", "after the restart"}));
    EXPECT_TRUE(waitChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
}

TEST_P(XmppStreamServiceDeliveryTest, AMessageSentWhileNeverConnectedIsShownKeptAndGoesWhenTheChatConnects)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    // The server's certificate is not trusted: the chat never comes online.
    makeService(false);
    ASSERT_TRUE(service->connect());
    ASSERT_TRUE(waitChat([&] { return service->xmppStream()->isDisconnected(); }));
    ASSERT_EQ(online, 0);
    ASSERT_TRUE(service->sendMessage(chat(peer(), "typed while offline")));
    EXPECT_EQ(filed(peer(), true), QStringList{"typed while offline"});

    // The next start trusts it.
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    ASSERT_TRUE(waitChat([&] { return bodiesOf(other.messages).contains("typed while offline"); }));
    ASSERT_TRUE(waitChat([&] { return service->xmppOutbox()->pending().isEmpty(); }));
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
    ASSERT_TRUE(waitChat([&] { return service->xmppMessageCarbons()->isEnabled(); }));
    QStringList expected{"before"};
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), expected));
    ASSERT_TRUE(waitChat([&] { return filed(peer(), false) == expected; }));

    service.reset(); // the application ends; the other device stays
    QStringList away;
    for (int i = 1; i <= 50; ++i)
        away << QStringLiteral("away %1").arg(i);
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), away));
    expected << away;
    ASSERT_TRUE(waitChat([&] { return bodiesOf(secondDevice.messages).size() >= 51; }));

    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    const bool arrived = waitChat([&] { return filed(peer(), false).size() >= expected.size(); });
    // Late copies would come now.
    testsupport::settle(1000);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(filed(peer(), false), expected);
}

TEST_P(XmppStreamServiceDeliveryTest, WhatAnotherDeviceSendsAndReceivesIsFiledHereToo)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    ASSERT_TRUE(waitChat([&] { return service->xmppMessageCarbons()->isEnabled(); }));
    testsupport::ChatPeer secondDevice(server, "teacher", "pw1");
    ASSERT_TRUE(secondDevice.login());

    secondDevice.say(peer(), "from the other device");
    ASSERT_TRUE(waitChat([&] { return bodiesOf(other.messages).contains("from the other device"); }));
    // Addressed to the other device alone.
    ASSERT_TRUE(sayAndWaitTaken(other, secondDevice.stream.boundJID().full(), {"to the other device"}));

    EXPECT_TRUE(waitChat([&] { return filed(peer(), true) == QStringList{"from the other device"}; }))
        << filed(peer(), true).join(',').toStdString();
    EXPECT_TRUE(waitChat([&] { return filed(peer(), false) == QStringList{"to the other device"}; }))
        << filed(peer(), false).join(',').toStdString();
}

TEST_P(XmppStreamServiceDeliveryTest, AMessageWhoseFilingFailedIsNotAcknowledgedAndIsFiledOnceWhenItComesAgain)
{
    testsupport::ChatPeer other(server, "peer", "pw2");
    ASSERT_TRUE(other.login());
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), {"first"}));
    ASSERT_TRUE(waitChat([&] { return filed(peer(), false) == QStringList{"first"}; }));

    // Another writer holds the archive: every write of the service fails meanwhile.
    auto blocker = SqliteConnection::open(ChatStoreSchema::archivePath());
    ASSERT_TRUE(blocker);
    ASSERT_TRUE(blocker->executeScript("BEGIN EXCLUSIVE"));
    const int onlineBefore = online;
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), {"while the archive is locked"}));
    EXPECT_TRUE(waitChat([&] { return !service->xmppStream()->isAuthenticated(); }))
        << "the link was kept (and the message acknowledged) though it was not filed";
    ASSERT_TRUE(blocker->executeScript("COMMIT"));
    blocker.reset();

    EXPECT_TRUE(waitChat([&] { return online > onlineBefore; }));
    EXPECT_TRUE(waitChat([&] { return filed(peer(), false).size() >= 2; }));
    ASSERT_TRUE(sayAndWaitTaken(other, teacher(), {"after"}));
    ASSERT_TRUE(waitChat([&] { return filed(peer(), false).size() >= 3; }));
    testsupport::settle(1000);
    EXPECT_EQ(filed(peer(), false), (QStringList{"first", "while the archive is locked", "after"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, XmppStreamServiceDeliveryTest, testing::ValuesIn(testsupport::everyChatServer()),
                         testsupport::chatServerTestName);

} // namespace
