#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

namespace devserver {

class DevServer;
class ServiceData;

// The accounts of the stand-in servers: login (the news-and-user server and the office
// server answer the same login), registration, the office agreement, the organisation tree,
// the roles and the join application. Starts from the demo users of data/demo-users.json
// and the tree of data/oa/org_tree.json; registrations, signatures and applications are
// kept in memory for the server's life. A registration is handed to `registered` (the new
// account's userCode, userName, userNum, userRealName and the registration's place, school
// and school year), so the account gets a profile as the demo users have.
//
// An account's full name is kept once: where the account has a profile, the login reply's
// "userRealName" is the profile's (`profileOf`, by user code), so a name saved by 修改信息 is
// the name the next login gives; an account without a profile answers the name it was made with.
class AccountService {
public:
    using Registered = std::function<void(const QVariantMap &account)>;
    using ProfileOf = std::function<QVariantMap(const QString &userCode)>;
    static void install(DevServer &server, const ServiceData &data, Registered registered = {},
                        ProfileOf profileOf = {});
};

} // namespace devserver
