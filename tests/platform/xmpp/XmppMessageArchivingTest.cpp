#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/ChatPeer.h"
#include "support/HomeTest.h"
#include "support/ProsodyFixture.h"
#include "support/Wait.h"

#include <QDateTime>
#include <QDirIterator>

using platform::XmlElement;
using platform::XmppArchivedMessage;
using platform::XmppJID;
using platform::XmppStream;

namespace {

// Logs in with the password and says it is there, so the server hands over what it kept.
struct ArchivingLogin : platform::XmppStreamDelegate {
    void xmppStreamDidConnect(XmppStream *s) override { s->authenticateWithPassword(QStringLiteral("pw2")); }
    void xmppStreamDidAuthenticate(XmppStream *s) override { s->sendElement(XmlElement(QStringLiteral("presence"))); }
};

// bob archives what he receives; alice, on a connection of her own, sends.
class XmppMessageArchivingTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        ASSERT_TRUE(server.addAccount("alice", "secret")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("bob", "pw2")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
        bob.setHostName(server.host());
        bob.setHostPort(server.port());
        bob.setTrustedCertificateFile(server.certificateFile());
        bob.setMyJID(XmppJID::jidWithUser(QStringLiteral("bob"), server.domain()));
        bob.addDelegate(&login);
        archiving.activate(&bob);
        alice = std::make_unique<testsupport::ChatPeer>(server, QStringLiteral("alice"), QStringLiteral("secret"));
        ASSERT_TRUE(alice->login());
    }
    void TearDown() override
    {
        archiving.deactivate();
        bob.removeDelegate(&login);
        alice.reset();
        HomeTest::TearDown();
    }
    bool connectBob()
    {
        return bob.connectWithTimeout() && testsupport::waitFor([&] { return bob.isAuthenticated(); });
    }
    QString bobJid() const { return QStringLiteral("bob@") + server.domain(); }
    QString aliceJid() const { return QStringLiteral("alice@") + server.domain(); }
    QList<XmppArchivedMessage> archived() const { return storage.messages(aliceJid(), bobJid()); }

    testsupport::ProsodyServer server;
    XmppStream bob;
    ArchivingLogin login;
    platform::XmppMessageArchivingStorage storage;
    platform::XmppMessageArchiving archiving{&storage};
    std::unique_ptr<testsupport::ChatPeer> alice;
};

// A live message stamped a day ahead (the sender's clock is wrong) is filed at its arrival,
// so the next message is below it and is the conversation's latest; a message the server
// kept while bob was away keeps the server's stamp.
TEST_F(XmppMessageArchivingTest, AStampLaterThanTheArrivalIsFiledAtTheArrivalAndAnOfflineOneKeepsItsStamp)
{
    // Away: the server keeps the message and stamps it.
    alice->say(bobJid(), QStringLiteral("kept"));
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (QDirIterator it(server.dataPath(), {QStringLiteral("bob.*")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            if (it.next().contains(QStringLiteral("/offline/")))
                return true;
        return false;
    })) << "the server kept the message";
    const qint64 beforeDelivery = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(connectBob());
    ASSERT_TRUE(testsupport::waitFor([&] { return archived().size() == 1; }));
    const XmppArchivedMessage kept = archived().first();
    const auto stanza = XmlElement::parse(kept.messageStr);
    ASSERT_TRUE(stanza);
    const XmlElement delay = stanza->child(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay"));
    ASSERT_FALSE(delay.isNull()) << qPrintable(kept.messageStr);
    const QDateTime stamp = QDateTime::fromString(delay.attribute(QStringLiteral("stamp")), Qt::ISODateWithMs);
    ASSERT_TRUE(stamp.isValid());
    EXPECT_EQ(kept.timestampMs, stamp.toMSecsSinceEpoch());
    EXPECT_LE(kept.timestampMs, beforeDelivery);

    // Live, from a clock a day ahead, then from a right one.
    XmlElement ahead(QStringLiteral("message"));
    ahead.setAttribute(QStringLiteral("to"), bobJid());
    ahead.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
    XmlElement body(QStringLiteral("body"));
    body.setText(QStringLiteral("ahead"));
    ahead.addChild(body);
    XmlElement tomorrow(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay"));
    tomorrow.setAttribute(QStringLiteral("stamp"), QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate));
    ahead.addChild(tomorrow);
    const qint64 beforeAhead = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(alice->stream.sendElement(ahead));
    ASSERT_TRUE(testsupport::waitFor([&] { return archived().size() == 2; }));
    EXPECT_GE(archived().last().timestampMs, beforeAhead);
    EXPECT_LE(archived().last().timestampMs, QDateTime::currentMSecsSinceEpoch());
    alice->say(bobJid(), QStringLiteral("right"));
    ASSERT_TRUE(testsupport::waitFor([&] { return archived().size() == 3; }));

    QStringList order;
    for (const XmppArchivedMessage &m : archived())
        order << m.body;
    EXPECT_EQ(order, (QStringList{"kept", "ahead", "right"}));
    const auto contacts = storage.contacts(bobJid());
    ASSERT_EQ(contacts.size(), 1);
    EXPECT_EQ(contacts.first().mostRecentMessageBody, QStringLiteral("right"));
}

// Killed after filing a message but before acknowledging it, the application gets it again
// after its restart, stamped by the server: the new process files it once. Other stamped
// messages, and a stamped one with the same id but another text, are filed.
TEST_F(XmppMessageArchivingTest, AMessageFiledBeforeARestartAndDeliveredAgainStampedIsFiledOnce)
{
    ASSERT_TRUE(connectBob());
    auto message = [&](const QString &id, const QString &text, bool stamped) {
        XmlElement m(QStringLiteral("message"));
        m.setAttribute(QStringLiteral("to"), bobJid());
        m.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
        m.setAttribute(QStringLiteral("id"), id);
        XmlElement body(QStringLiteral("body"));
        body.setText(text);
        m.addChild(body);
        if (stamped) {
            XmlElement delay(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay"));
            delay.setAttribute(QStringLiteral("stamp"),
                               QDateTime::currentDateTimeUtc().addSecs(-2).toString(Qt::ISODate));
            m.addChild(delay);
        }
        return m;
    };
    auto bodies = [&] {
        QStringList out;
        for (const XmppArchivedMessage &m : archived())
            out << m.body;
        return out;
    };
    ASSERT_TRUE(alice->stream.sendElement(message(QStringLiteral("m-1"), QStringLiteral("once"), false)));
    ASSERT_TRUE(testsupport::waitFor([&] { return archived().size() == 1; }));

    // The restarted process: a new archiving module on the same store, nothing in memory.
    archiving.deactivate();
    platform::XmppMessageArchiving restarted(&storage);
    restarted.activate(&bob);
    ASSERT_TRUE(alice->stream.sendElement(message(QStringLiteral("m-1"), QStringLiteral("once"), true)));
    ASSERT_TRUE(alice->stream.sendElement(message(QStringLiteral("m-1"), QStringLiteral("other text"), true)));
    ASSERT_TRUE(alice->stream.sendElement(message(QStringLiteral("m-2"), QStringLiteral("after"), true)));
    // Filed in the order they come: once the last is filed, so is (or not) each before it.
    ASSERT_TRUE(alice->stream.sendElement(message(QStringLiteral("m-3"), QStringLiteral("last"), false)));
    ASSERT_TRUE(testsupport::waitFor([&] { return bodies().contains(QStringLiteral("last")); }));
    QStringList got = bodies();
    got.sort();
    EXPECT_EQ(got, QStringList({"after", "last", "once", "other text"}));
    restarted.deactivate();
}

} // namespace
