#pragma once

#include "support/HomeTest.h"

#include "devserver/DevServer.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A test with its own application home (HomeTest) and a devserver started in-process on
// its own thread, on free loopback ports, answering from a fresh copy of the source tree's
// demo data in a temporary data folder (so what the services keep across restarts starts
// empty and stays the test's own). Each test starts with a fresh server: no overrides, no
// logged requests. It is stopped in TearDown.
//
//   class MyTest : public testsupport::DevServerFixture {};
//   TEST_F(MyTest, X) {
//       server().setReply("oa", "POST", "/velt_oa//x.action", devserver::Reply::json(1));
//       ... point the client at server().baseAddress("oa") and send ...
//       ASSERT_TRUE(waitForRequests(1));
//       EXPECT_EQ(server().requests().first().form.value("userCode"), "u1");
//   }
class DevServerFixture : public HomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    devserver::DevServer &server();
    bool hasServer() const { return m_server != nullptr; }
    // server().waitForRequests(count) with the test-wide waiting limit (waitLimitMs()).
    bool waitForRequests(int count);

    // The options the server was started with (its data folder among them).
    const devserver::DevServer::Options &serverOptions() const { return m_options; }
    // Stops the server and starts a new one on the same ports, as a restarted process that
    // inherits its listening sockets would: what it kept in its data folder stays,
    // everything in memory (connections among it) is gone. With freshData the new one gets
    // a new copy of the demo data instead.
    void restartServer(bool freshData = false);
    // Starts the server with changed options (idle time-out, body limit ...) on new ports.
    void startServer(const devserver::DevServer::Options &options);

    // A new copy of the demo data in a folder of the test's own.
    QString copyDemoData();

private:
    QTemporaryDir m_dataRoot;
    int m_copies = 0;
    devserver::DevServer::Options m_options;
    std::unique_ptr<devserver::DevServer> m_server;
};

} // namespace testsupport
