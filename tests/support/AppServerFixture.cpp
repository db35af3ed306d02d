#include "support/AppServerFixture.h"

#include "Tool/FileDownload.h"
#include "data/ServerConfig.h"
#include "support/Wait.h"

namespace testsupport {

void AppServerFixture::SetUp()
{
    DevServerFixture::SetUp();
    if (HasFatalFailure())
        return;
    using Role = ServerConfig::Role;
    for (Role role : {Role::CMS, Role::OA, Role::Education, Role::Card, Role::Book, Role::MainSite,
                      Role::Store, Role::StoreLookup, Role::Push, Role::Geocoder}) {
        ServerConfig::setHost(role, QStringLiteral("http://127.0.0.1:%1")
                                        .arg(server().port(ServerConfig::roleName(role))));
    }
}

void AppServerFixture::TearDown()
{
    // Downloads a test left under way end with the server, and go while the loop still runs:
    // left to the application object's end, their network threads were stopped with objects
    // still to free, which the leak check reported now and then under load.
    if (hasServer())
        server().stop();
    waitFor([] { return FileDownload::liveCount() == 0; }, 5000);
    DevServerFixture::TearDown();
}

} // namespace testsupport
