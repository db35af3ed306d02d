#include "support/ChatPeer.h"
#include "support/EjabberdFixture.h"
#include "support/Wait.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// Two ejabberd instances side by side, the first's client port taken before its start by a
// test running beside it: each starts (the first on another port), each answers a login over
// TLS for its own domain's account, and stopping one leaves the other running.
TEST(EjabberdFixtureTest, TwoInstancesStartSideBySideOneOnAnotherPortWhenItsWasTaken)
{
    if (const QString why = testsupport::EjabberdServer::missing(); !why.isEmpty())
        GTEST_SKIP() << qPrintable(why);
    testsupport::EjabberdServer first(QStringLiteral("one.local"));
    testsupport::EjabberdServer second(QStringLiteral("two.local"));
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, quint16(first.port())));
    const int taken = first.port();
    ASSERT_TRUE(first.addAccount(QStringLiteral("alice"), QStringLiteral("secret")));
    ASSERT_TRUE(second.addAccount(QStringLiteral("bob"), QStringLiteral("pw2")));

    ASSERT_TRUE(first.start()) << qPrintable(first.errorText());
    ASSERT_TRUE(second.start()) << qPrintable(second.errorText());
    EXPECT_NE(first.port(), taken);
    EXPECT_NE(first.port(), second.port());
    // An account added to a running server.
    ASSERT_TRUE(first.addAccount(QStringLiteral("carol"), QStringLiteral("pw3"))) << qPrintable(first.errorText());

    testsupport::ChatPeer alice(first, QStringLiteral("alice"), QStringLiteral("secret"));
    testsupport::ChatPeer carol(first, QStringLiteral("carol"), QStringLiteral("pw3"));
    testsupport::ChatPeer bob(second, QStringLiteral("bob"), QStringLiteral("pw2"));
    ASSERT_TRUE(alice.login());
    ASSERT_TRUE(carol.login());
    ASSERT_TRUE(bob.login());
    EXPECT_TRUE(alice.stream.isSecure());
    EXPECT_FALSE(squatter.hasPendingConnections()) << "nothing reached the port's other holder";

    first.stop();
    EXPECT_FALSE(first.isRunning());
    EXPECT_TRUE(second.isRunning());
    bob.say(QStringLiteral("bob@two.local"), QStringLiteral("to myself"));
    EXPECT_TRUE(testsupport::waitFor([&] { return !bob.messages.isEmpty(); }));
}

} // namespace
