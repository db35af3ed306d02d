#pragma once

#include "devserver/Reply.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace devserver {

// The replies of the demo data: <dataDir>/<role>/routes.json for every role (a role with
// no folder has no routes). The layout is described in devserver/data/README.md.
class RouteTable {
public:
    // Reads every role's routes and the files they name. False, with a message naming the
    // file and the route, when something cannot be read or is not valid JSON.
    bool load(const QString &dataDir, QString *error);

    // The reply for an exact method and literal path, else for "*" and that path.
    std::optional<Reply> find(const QString &role, const QString &method, const QString &path) const;

    int size() const { return int(m_routes.size()); }

    // One route entry of routes.json as a reply; `dir` is where its "file" is looked up.
    static std::optional<Reply> parseEntry(const QJsonObject &entry, const QString &dir, QString *error);

private:
    static QString key(const QString &role, const QString &method, const QString &path);
    bool loadRole(const QString &role, const QString &dir, QString *error);
    bool loadRouteFile(const QString &role, const QString &dir, const QString &routesPath, QString *error);

    QHash<QString, Reply> m_routes;
};

} // namespace devserver
