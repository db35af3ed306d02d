#pragma once

#include <QString>

namespace devserver {

class DevServer;
class ServiceData;

// The accounts of the stand-in servers: login (the news-and-user server and the office
// server answer the same login), registration, the office agreement, the organisation tree,
// the roles and the join application. Starts from the demo users of data/demo-users.json
// and the tree of data/oa/org_tree.json; registrations, signatures and applications are
// kept in memory for the server's life.
class AccountService {
public:
    static void install(DevServer &server, const ServiceData &data);
};

} // namespace devserver
