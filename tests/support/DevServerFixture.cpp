#include "support/DevServerFixture.h"

#include "support/Wait.h"

namespace testsupport {

void DevServerFixture::SetUp()
{
    HomeTest::SetUp();
    if (HasFatalFailure())
        return;
    m_server = std::make_unique<devserver::DevServer>();
    QString error;
    ASSERT_TRUE(m_server->start(&error)) << error.toStdString();
}

void DevServerFixture::TearDown()
{
    if (m_server)
        m_server->stop();
    m_server.reset();
    HomeTest::TearDown();
}

devserver::DevServer &DevServerFixture::server() { return *m_server; }

bool DevServerFixture::waitForRequests(int count)
{
    return m_server->waitForRequests(count, waitLimitMs());
}

} // namespace testsupport
