#pragma once

#include "devserver/Reply.h"
#include "devserver/Request.h"
#include "devserver/RouteTable.h"

#include <QHash>
#include <QMutex>

#include <variant>

namespace devserver {

// Chooses the reply for a request: a reply or handler a test has set for the role, method
// and literal path (an exact method before "*"), else a built-in stateful endpoint, else
// the demo data's route, else 404 with a JSON body. Thread-safe: tests set overrides on their thread while the server thread
// resolves.
class Router {
public:
    void setRoutes(RouteTable routes);

    void setReply(const QString &role, const QString &method, const QString &path, const Reply &reply);
    void setHandler(const QString &role, const QString &method, const QString &path, const Handler &handler);
    void clearOverrides();
    // Built-in endpoints with state (login, push gateway ...): below the test overrides,
    // above the demo data; clearOverrides() keeps them.
    void setBuiltin(const QString &role, const QString &method, const QString &path, const Handler &handler);

    // Runs a handler, if one is chosen, on the calling thread without holding the lock.
    Reply resolve(const Request &request) const;

    static Reply notFound(const Request &request);

private:
    using Override = std::variant<Reply, Handler>;
    static QString key(const QString &role, const QString &method, const QString &path);

    mutable QMutex m_mutex;
    RouteTable m_routes;
    QHash<QString, Override> m_overrides;
    QHash<QString, Handler> m_builtins;
};

} // namespace devserver
