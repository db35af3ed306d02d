#pragma once

#include "support/HomeTest.h"

#include "devserver/DevServer.h"

#include <memory>

namespace testsupport {

// A test with its own application home (HomeTest) and a devserver started in-process on
// its own thread, on free loopback ports, answering from the source tree's demo data.
// Each test starts with a fresh server: no overrides, no logged requests. It is stopped
// in TearDown.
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
    // server().waitForRequests(count) with the test-wide waiting limit (waitLimitMs()).
    bool waitForRequests(int count);

private:
    std::unique_ptr<devserver::DevServer> m_server;
};

} // namespace testsupport
