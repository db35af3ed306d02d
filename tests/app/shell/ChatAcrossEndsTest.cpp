// Messages to a person whose application ended, however it ended, reach the application's
// next start: the built application runs in a process of its own against a prosody of the
// test's own (its own defaults), the test ends it, another account writes meanwhile, and the
// application's message archive on disk is read at the end.
#include "data/ServerConfig.h"

#include "support/ChatPeer.h"
#include "support/HomeTest.h"
#include "support/ProsodyFixture.h"
#include "support/Wait.h"

#include "platform/app/UserDefaults.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteStatement.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>
#include <csignal>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

constexpr int kMessagesWhileAway = 50;
constexpr int kMessagesWhileArriving = 200;

struct WayOfEnding {
    const char *name;
    int signal;
    bool orderly;           // ends the way closing the window does
    int hibernationSeconds; // 0: prosody's default hold of a dropped session
    int awayMs;             // how long the application stays away after its end
};

std::ostream &operator<<(std::ostream &out, const WayOfEnding &way) { return out << way.name; }

const WayOfEnding kWays[] = {
    {"Sigterm", SIGTERM, true, 0, 0},
    {"Sigint", SIGINT, true, 0, 0},
    {"SigkillRestartedAtOnce", SIGKILL, false, 0, 0},
    {"CrashRestartedAtOnce", SIGSEGV, false, 0, 0},
    {"SigkillRestartedAfterAPause", SIGKILL, false, 0, 4000},
    // A short hold stands for an absence longer than the server holds a dropped session.
    {"SigkillRestartedAfterTheHoldRanOut", SIGKILL, false, 2, 6000},
};

class ChatAcrossEndsTest : public testsupport::HomeTest,
                           public ::testing::WithParamInterface<WayOfEnding> {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        server.setHibernationSeconds(GetParam().hibernationSeconds);
        ASSERT_TRUE(server.addAccount("teacher", "pw1")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("peer", "pw2")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
        writeConfig();
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setObject("teacher", "OAuserName");
        defaults.setObject("pw1", "OApassword");
        defaults.setObject("teacher", "kXmppMyJidUser");
        ASSERT_TRUE(defaults.synchronize());
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
        HomeTest::TearDown();
    }

    // The chat server of the test; every other server at a closed port, so the application's
    // other requests fail at once.
    void writeConfig()
    {
        QJsonObject hosts;
        for (int role = int(ServerConfig::Role::CMS); role <= int(ServerConfig::Role::Geocoder); ++role)
            hosts.insert(ServerConfig::roleName(ServerConfig::Role(role)), "http://127.0.0.1:9");
        QJsonObject config{{"hosts", hosts},
                           {"chatHost", server.host()},
                           {"chatDomain", server.domain()},
                           {"chatPort", server.port()},
                           {"conferenceDomain", server.conferenceDomain()},
                           {"chatCertificate", server.certificateFile()}};
        QFile file(home() + "/config.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(config).toJson());
    }

    void startApplication()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ANLAN_HOME", home());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("no_proxy", "127.0.0.1,localhost");
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(ANLAN_APP_PATH), {QStringLiteral("--offscreen")});
        ASSERT_TRUE(app.waitForStarted()) << qPrintable(app.errorString());
    }

    // The bodies the application archived from the peer, in the order it archived them.
    QStringList archivedFromPeer()
    {
        const QString path = QDir(platform::ChatStoreSchema::storeFolder())
                                 .filePath(platform::ChatStoreSchema::archiveFileName());
        QStringList bodies;
        if (!QFile::exists(path))
            return bodies;
        const auto db = platform::SqliteConnection::open(path, platform::SqliteConnection::Mode::ReadOnly);
        if (!db)
            return bodies;
        const auto query = db->prepare("SELECT ZBODY FROM ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT"
                                       " WHERE ZBAREJIDSTR = ? AND ZOUTGOING = 0 ORDER BY Z_PK");
        if (!query || !query->bind(1, peerJid()))
            return bodies;
        while (query->step() == platform::SqliteStatement::Step::Row)
            bodies << query->textOrEmpty(0);
        return bodies;
    }

    // Sends, then waits for the server's answer to a ping sent after them: the server has
    // taken every message by then.
    bool sayAndWaitTaken(testsupport::ChatPeer &peer, const QStringList &bodies)
    {
        for (const QString &body : bodies)
            peer.say(teacherJid(), body);
        platform::XmlElement ping("iq");
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ping.setAttribute("type", "get");
        ping.setAttribute("id", id);
        ping.setAttribute("to", server.domain());
        ping.addChild(platform::XmlElement("ping", "urn:xmpp:ping"));
        peer.stream.sendElement(ping);
        return waitFor(
            [&] {
                for (const auto &iq : peer.iqs)
                    if (iq.attribute("id") == id)
                        return true;
                return false;
            },
            testsupport::waitLimitMs() * 3);
    }

    bool waitArchived(const QStringList &expected)
    {
        return waitFor([&] { return archivedFromPeer().size() >= expected.size(); },
                       testsupport::waitLimitMs() * 4);
    }

    // The peer logs in, the application starts and files the peer's first message.
    void startOnline(testsupport::ChatPeer &peer, const QStringList &first)
    {
        ASSERT_TRUE(peer.login());
        startApplication();
        ASSERT_TRUE(sayAndWaitTaken(peer, first));
        ASSERT_TRUE(waitArchived(first)) << "the application never came online:\n" << qPrintable(output());
    }

    void endApplication(int signal)
    {
        ::kill(pid_t(app.processId()), signal);
        ASSERT_TRUE(app.waitForFinished(testsupport::waitLimitMs() * 3));
    }

    QString output() { return QString::fromUtf8(app.readAll()).right(4000); }
    QString teacherJid() const { return "teacher@" + server.domain(); }
    QString peerJid() const { return "peer@" + server.domain(); }

    testsupport::ProsodyServer server;
    QProcess app;
};

TEST_P(ChatAcrossEndsTest, MessagesSentWhileTheApplicationIsAwayArriveOnceEachInOrder)
{
    const WayOfEnding way = GetParam();
    testsupport::ChatPeer peer(server, "peer", "pw2");
    QStringList expected{"before"};
    ASSERT_NO_FATAL_FAILURE(startOnline(peer, expected));

    endApplication(way.signal);
    if (way.orderly) {
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << qPrintable(output());
        EXPECT_EQ(app.exitCode(), 0) << qPrintable(output());
    }
    QStringList away;
    for (int i = 1; i <= kMessagesWhileAway; ++i)
        away << QStringLiteral("away %1").arg(i);
    ASSERT_TRUE(sayAndWaitTaken(peer, away));
    expected << away;
    testsupport::settle(way.awayMs);

    startApplication();
    const bool arrived = waitArchived(expected);
    // Late copies would come now.
    testsupport::settle(1500);
    endApplication(SIGTERM);
    EXPECT_TRUE(arrived) << qPrintable(output());
    EXPECT_EQ(archivedFromPeer(), expected);
    QStringList bounced;
    for (const auto &m : peer.messages)
        if (m.attribute("type") == "error")
            bounced << m.childText("body");
    EXPECT_TRUE(bounced.isEmpty()) << "bounced to the sender: " << qPrintable(bounced.join(", "));
}

// The peer writes 200 messages at once and the application ends while they arrive: some
// are filed live, some wait in the link, on the server or in its offline store, and the
// archive's catch-up brings the rest after the restart. The conversation, as the chat
// screen reads it from the archive, holds each once, in the order sent.
TEST_P(ChatAcrossEndsTest, MessagesArrivingAsTheApplicationEndsAreShownInTheSendersOrder)
{
    const WayOfEnding way = GetParam();
    testsupport::ChatPeer peer(server, "peer", "pw2");
    QStringList expected{"before"};
    ASSERT_NO_FATAL_FAILURE(startOnline(peer, expected));

    for (int i = 1; i <= kMessagesWhileArriving; ++i) {
        expected << QStringLiteral("flood %1").arg(i, 3, 10, QLatin1Char('0'));
        peer.say(teacherJid(), expected.last());
    }
    // The end comes once the first of them are filed.
    ASSERT_TRUE(waitFor([&] { return archivedFromPeer().size() > 20; }, testsupport::waitLimitMs() * 3))
        << qPrintable(output());
    endApplication(way.signal);
    const int filedBeforeTheEnd = int(archivedFromPeer().size()) - 1;
    ASSERT_TRUE(sayAndWaitTaken(peer, {})) << "the server did not take the second run";
    testsupport::settle(way.awayMs);

    startApplication();
    const bool arrived = waitArchived(expected);
    endApplication(SIGTERM);
    EXPECT_TRUE(arrived) << qPrintable(output());
    platform::XmppMessageArchivingStorage storage;
    QStringList shown;
    for (const platform::XmppArchivedMessage &m : storage.messages(peerJid(), teacherJid()))
        if (!m.outgoing)
            shown << m.body;
    EXPECT_EQ(shown, expected) << filedBeforeTheEnd << " of " << kMessagesWhileArriving
                               << " were filed before the application ended";
}

INSTANTIATE_TEST_SUITE_P(Ways, ChatAcrossEndsTest, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<WayOfEnding> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
