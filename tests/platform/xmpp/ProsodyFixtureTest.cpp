#include "support/ProsodyFixture.h"
#include "support/Wait.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// A test running beside this one took the port the fixture had chosen: the fixture must
// start prosody on another port instead of failing, and that port must be prosody's.
TEST(ProsodyFixtureTest, StartsOnAnotherPortWhenItsPortWasTaken)
{
    testsupport::ProsodyServer server;
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, quint16(server.port())));
    const int taken = server.port();

    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    EXPECT_NE(server.port(), taken);

    // The new port answers an XMPP stream header with prosody's own.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
    ASSERT_TRUE(socket.waitForConnected(testsupport::waitLimitMs()));
    socket.write("<?xml version='1.0'?><stream:stream to='" + server.domain().toUtf8()
                 + "' xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>");
    QByteArray answer;
    ASSERT_TRUE(testsupport::waitFor([&] {
        socket.waitForReadyRead(50);
        answer += socket.readAll();
        return answer.contains("stream:features");
    }));
    EXPECT_TRUE(answer.contains("from='" + server.domain().toUtf8() + "'") || answer.contains("from=\"" + server.domain().toUtf8() + "\""));
    EXPECT_FALSE(squatter.hasPendingConnections()) << "nothing reached the port's other holder";
}

} // namespace
