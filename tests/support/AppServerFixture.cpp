#include "support/AppServerFixture.h"

#include "data/ServerConfig.h"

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

} // namespace testsupport
