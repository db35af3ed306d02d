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
class AccountService {
public:
    using Registered = std::function<void(const QVariantMap &account)>;
    static void install(DevServer &server, const ServiceData &data, Registered registered = {});
};

} // namespace devserver
