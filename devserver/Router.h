#pragma once

#include "devserver/Reply.h"
#include "devserver/Request.h"
#include "devserver/RouteTable.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <variant>

namespace devserver {

// Chooses the reply for a request, in layers: a reply or handler a test has set, else a
// built-in stateful endpoint, else the demo data's route, else 404 with a JSON body.
// Within a layer a literal path wins over a prefix, a longer prefix over a shorter one,
// and an exact method over "*"; a HEAD request takes the GET route when it has none of its
// own. A path that ends in "*" is a prefix: "/media/*" answers "/media/a.mp3" and
// "/media/x/y" (for folders of media and attachments). Thread-safe: tests set overrides on
// their thread while the server thread resolves.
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

    // One layer: literal paths by "role method path", prefixes in a list.
    struct Layer {
        struct Prefix {
            QString role;
            QString method;
            QString prefix;
            Override target;
        };
        QHash<QString, Override> literal;
        QList<Prefix> prefixes;

        void set(const QString &role, const QString &method, const QString &path, Override target);
        const Override *find(const QString &role, const QStringList &methods, const QString &path) const;
    };

    static QString key(const QString &role, const QString &method, const QString &path);
    // The methods to try, in order: the request's own, GET for a HEAD, then "*".
    static QStringList methodsFor(const QString &method);

    mutable QMutex m_mutex;
    RouteTable m_routes;
    Layer m_overrides;
    Layer m_builtins;
};

} // namespace devserver
