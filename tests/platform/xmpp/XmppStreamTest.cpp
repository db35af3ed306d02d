#include "platform/xmpp/XmppHostLookup.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/HomeTest.h"
#include "support/InterfaceWatch.h"
#include "support/LoopbackRelay.h"
#include "support/ProsodyFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

using platform::XmlElement;
using platform::XmppJID;
using platform::XmppStream;

namespace {

// Records what the stream reports, in order.
struct Recorder : platform::XmppStreamDelegate {
    QString password;
    QStringList events;
    QList<XmlElement> messages;
    void xmppStreamDidConnect(XmppStream *s) override
    {
        events << "connect";
        s->authenticateWithPassword(password);
    }
    void xmppStreamDidAuthenticate(XmppStream *) override { events << "auth"; }
    void xmppStreamDidNotAuthenticate(XmppStream *, const QString &) override
    {
        events << "noauth";
    }
    void xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &m) override
    {
        messages << m;
    }
    void xmppStreamDidDisconnect(XmppStream *, const QString &) override
    {
        events << "disconnect";
    }
};

class XmppStreamTest : public testsupport::HomeTest {
protected:
    void startServer(bool tls)
    {
        if (tls) {
            ASSERT_TRUE(server.enableTls(true)) << qPrintable(server.errorText());
        }
        ASSERT_TRUE(server.addAccount("alice", "secret")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("bob", "pw2")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
    }
    void prepare(XmppStream &s, Recorder &r, const QString &user, const QString &pw)
    {
        s.setHostName(server.host());
        s.setHostPort(server.port());
        s.setMyJID(XmppJID::jidWithUser(user, server.domain()));
        if (!server.certificateFile().isEmpty())
            s.setTrustedCertificateFile(server.certificateFile());
        r.password = pw;
        s.addDelegate(&r);
    }
    testsupport::ProsodyServer server;
};

TEST_F(XmppStreamTest, AuthenticatesOverTlsAndExchangesAMessage)
{
    startServer(true);
    XmppStream a, b;
    Recorder ra, rb;
    prepare(a, ra, "alice", "secret");
    prepare(b, rb, "bob", "pw2");
    ASSERT_TRUE(a.connectWithTimeout());
    ASSERT_TRUE(b.connectWithTimeout());
    EXPECT_FALSE(a.connectWithTimeout()) << "a second start while connecting is refused";
    ASSERT_TRUE(testsupport::waitFor([&] { return a.isAuthenticated() && b.isAuthenticated(); }));
    EXPECT_TRUE(a.isSecure());
    EXPECT_EQ(ra.events, QStringList({"connect", "auth"}));
    EXPECT_EQ(a.boundJID().bare(), "alice@" + server.domain());

    XmlElement presence("presence");
    b.sendElement(presence);
    XmlElement m("message");
    m.setAttribute("to", "bob@" + server.domain());
    m.setAttribute("type", "chat");
    XmlElement body("body");
    body.setText("你好 <&>");
    m.addChild(body);
    ASSERT_TRUE(a.sendElement(m));
    ASSERT_TRUE(testsupport::waitFor([&] { return !rb.messages.isEmpty(); }));
    EXPECT_EQ(rb.messages.first().childText("body"), "你好 <&>");
    EXPECT_TRUE(rb.messages.first().attribute("from").startsWith("alice@" + server.domain()));

    a.disconnect();
    EXPECT_TRUE(a.isDisconnected());
    ASSERT_TRUE(testsupport::waitFor([&] { return ra.events.contains("disconnect"); }));
}

// Connections being opened negotiate off the interface thread; the password exchange of
// several at once must not spoil one another's (the library hashes in state of its own).
TEST_F(XmppStreamTest, SeveralAccountsLoggingInAtOnceAllAuthenticate)
{
    ASSERT_TRUE(server.enableTls(true)) << qPrintable(server.errorText());
    constexpr int kAccounts = 6;
    for (int i = 0; i < kAccounts; ++i) {
        const QString user = QStringLiteral("user%1").arg(i);
        ASSERT_TRUE(server.addAccount(user, "pw-" + user)) << qPrintable(server.errorText());
    }
    ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
    std::vector<std::unique_ptr<XmppStream>> streams;
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < kAccounts; ++i) {
        const QString user = QStringLiteral("user%1").arg(i);
        streams.push_back(std::make_unique<XmppStream>());
        recorders.push_back(std::make_unique<Recorder>());
        prepare(*streams.back(), *recorders.back(), user, "pw-" + user);
        // Six TLS openings at once against a server on the same busy cores may take longer than
        // the stream's 15 s for an answer; what is tested here is that they do not spoil one
        // another, so the limit grows as the tests' waits do.
        streams.back()->setAnswerLimitForTests(testsupport::scaledLimitMs(15000));
    }
    for (auto &stream : streams)
        ASSERT_TRUE(stream->connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (const auto &r : recorders) {
            if (!r->events.contains("auth") && !r->events.contains("noauth"))
                return false;
        }
        return true;
    }, 60000));
    for (int i = 0; i < kAccounts; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorders[i]->events.join(","), "connect,auth");
        EXPECT_TRUE(streams[i]->isSecure());
    }
}

TEST_F(XmppStreamTest, WrongPasswordDoesNotAuthenticate)
{
    startServer(false);
    XmppStream a;
    Recorder ra;
    prepare(a, ra, "alice", "wrong");
    ASSERT_TRUE(a.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return ra.events.contains("disconnect"); }));
    EXPECT_TRUE(ra.events.contains("noauth"));
    EXPECT_FALSE(ra.events.contains("auth"));
    EXPECT_TRUE(a.isDisconnected());
}

TEST_F(XmppStreamTest, NoPasswordGoesOutWithoutTls)
{
    // A server that offers no TLS (or a path that strips its offer): the stream ends before
    // it authenticates, and nothing of the login crosses the wire. Only the test-only
    // setting lets it go on unencrypted, and only to this machine.
    server.withoutTls();
    startServer(false);
    const struct {
        const char *name;
        bool allowedForTests;
        bool authenticates;
    } cases[] = {
        {"required TLS refuses the server", false, false},
        {"the test-only setting lets a loopback server through", true, true},
    };
    for (const auto &c : cases) {
        testsupport::LoopbackRelay relay(server.port());
        ASSERT_TRUE(relay.start()) << c.name;
        XmppStream a;
        Recorder ra;
        prepare(a, ra, "alice", "secret");
        a.setHostPort(relay.port());
        a.setAllowUnencryptedLoopbackForTests(c.allowedForTests);
        ASSERT_TRUE(a.connectWithTimeout()) << c.name;
        ASSERT_TRUE(testsupport::waitFor([&] {
            return ra.events.contains("auth") || ra.events.contains("disconnect");
        })) << c.name;
        EXPECT_EQ(ra.events.contains("auth"), c.authenticates) << c.name;
        EXPECT_EQ(relay.upstreamText().contains("<auth"), c.authenticates) << c.name;
        a.removeDelegate(&ra);
    }
}

TEST_F(XmppStreamTest, TheServersNameIsFoundOffTheInterfaceThreadWithinALimit)
{
    // One name's resolver never answers; the chat server is known by another name that only
    // the stream's own lookup knows.
    startServer(true);
    struct Silence {
        std::mutex mutex;
        std::condition_variable ended;
        bool over = false;
    };
    auto silence = std::make_shared<Silence>();
    const QString address = server.host();
    platform::XmppHostLookup::setResolverForTests([silence, address](const QString &host) {
        if (host == QLatin1String("chat.anlan.test"))
            return address;
        std::unique_lock lock(silence->mutex);
        silence->ended.wait(lock, [&] { return silence->over; });
        return QString();
    });
    struct Restore {
        std::shared_ptr<Silence> silence;
        ~Restore()
        {
            platform::XmppHostLookup::setResolverForTests({});
            std::lock_guard lock(silence->mutex);
            silence->over = true;
            silence->ended.notify_all();
        }
    } restore{silence};

    XmppStream stream;
    Recorder r;
    prepare(stream, r, "alice", "secret");
    stream.setAnswerLimitForTests(4500); // the lookup's limit scales to 3 s
    stream.setHostName("silent.anlan.test");
    // The interface thread's longest pause (its own time, without the run-queue wait): half
    // the lookup's limit, which a wait for the resolver would last.
    testsupport::InterfaceWatch watch;
    ASSERT_TRUE(stream.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return r.events.contains("disconnect"); }));
    std::printf("longest pause of the interface thread while the resolver was silent: %lld ms\n",
                static_cast<long long>(watch.longestMs()));
    EXPECT_LT(watch.longestMs(), 1500) << "the interface thread waited for the resolver";
    EXPECT_EQ(r.events, QStringList{"disconnect"});
    EXPECT_TRUE(stream.isDisconnected());

    // The name the lookup knows: logged in over TLS, the certificate checked against the
    // account's domain though the library was given an address.
    stream.setHostName("chat.anlan.test");
    ASSERT_TRUE(stream.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return r.events.contains("auth"); }, testsupport::waitLimitMs() * 2))
        << qPrintable(r.events.join(" "));
    EXPECT_TRUE(stream.isSecure());
    stream.removeDelegate(&r);
}

} // namespace
