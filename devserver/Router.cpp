/*
 * Picks the reply for a request by searching the override layer, then the built-in layer, then the
 * route table. Setters and resolve() share one mutex over all three. What resolve() finds in a
 * layer is copied out under the lock, and a handler runs only after the lock is released.
 */
#include "devserver/Router.h"

#include <QMutexLocker>

namespace devserver {

QString Router::key(const QString &role, const QString &method, const QString &path)
{
    return role + QLatin1Char(' ') + method + QLatin1Char(' ') + path;
}

// The position in this list is also the rank that Layer::find() uses to choose between equally
// long prefixes, so the most specific method must stay first.
QStringList Router::methodsFor(const QString &method)
{
    if (method == QLatin1String("HEAD"))
        return {method, QStringLiteral("GET"), QStringLiteral("*")};
    return {method, QStringLiteral("*")};
}

void Router::Layer::set(const QString &role, const QString &method, const QString &path, Override target)
{
    if (!path.endsWith(QLatin1Char('*'))) {
        literal.insert(key(role, method, path), std::move(target));
        return;
    }
    const QString prefix = path.chopped(1);
    // Setting the same role, method and prefix again replaces the target in place, so the list
    // holds no duplicates and the latest setting counts.
    for (Prefix &entry : prefixes) {
        if (entry.role == role && entry.method == method && entry.prefix == prefix) {
            entry.target = std::move(target);
            return;
        }
    }
    prefixes.append(Prefix{role, method, prefix, std::move(target)});
}

const Router::Override *Router::Layer::find(const QString &role, const QStringList &methods,
                                            const QString &path) const
{
    // Literal paths are tried for all methods before prefixes are looked at, so a literal path set
    // for "*" beats a prefix set for "GET".
    for (const QString &method : methods) {
        const auto it = literal.constFind(key(role, method, path));
        if (it != literal.constEnd())
            return &*it;
    }
    const Prefix *best = nullptr;
    int bestMethod = 0;
    for (const Prefix &entry : prefixes) {
        const int rank = int(methods.indexOf(entry.method));
        if (entry.role != role || rank < 0 || !path.startsWith(entry.prefix))
            continue;
        // Length is compared before method: for GET "/media/a/x", the prefix "/media/a/" under "*"
        // beats "/media/" under "GET". Rank decides only between equal lengths.
        if (!best || entry.prefix.size() > best->prefix.size()
            || (entry.prefix.size() == best->prefix.size() && rank < bestMethod)) {
            best = &entry;
            bestMethod = rank;
        }
    }
    return best ? &best->target : nullptr;
}

void Router::setRoutes(RouteTable routes)
{
    QMutexLocker lock(&m_mutex);
    m_routes = std::move(routes);
}

void Router::setReply(const QString &role, const QString &method, const QString &path, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_overrides.set(role, method, path, reply);
}

void Router::setHandler(const QString &role, const QString &method, const QString &path, const Handler &handler)
{
    QMutexLocker lock(&m_mutex);
    m_overrides.set(role, method, path, handler);
}

void Router::setBuiltin(const QString &role, const QString &method, const QString &path, const Handler &handler)
{
    QMutexLocker lock(&m_mutex);
    m_builtins.set(role, method, path, handler);
}

void Router::clearOverrides()
{
    QMutexLocker lock(&m_mutex);
    m_overrides = Layer();
}

Reply Router::resolve(const Request &request) const
{
    const QStringList methods = methodsFor(request.method);
    Override chosen;
    {
        QMutexLocker lock(&m_mutex);
        const Override *found = m_overrides.find(request.role, methods, request.path);
        if (!found)
            found = m_builtins.find(request.role, methods, request.path);
        if (found) {
            // `found` points into a layer that another thread may change once the lock is
            // released, hence the copy.
            chosen = *found;
        } else {
            for (const QString &method : methods) {
                if (method == QLatin1String("*"))
                    break; // the table tries "*" itself
                if (auto reply = m_routes.find(request.role, method, request.path))
                    return *reply;
            }
            return notFound(request);
        }
    }
    // The mutex is free by now, so a handler may itself call setReply() or clearOverrides(); under
    // the lock that would deadlock. An empty handler gives the 404 reply.
    if (const Handler *handler = std::get_if<Handler>(&chosen))
        return *handler ? (*handler)(request) : notFound(request);
    return std::get<Reply>(chosen);
}

Reply Router::notFound(const Request &request)
{
    return Reply::json(QVariantMap{{QStringLiteral("error"), QStringLiteral("no route")},
                                   {QStringLiteral("role"), request.role},
                                   {QStringLiteral("method"), request.method},
                                   {QStringLiteral("path"), request.path}},
                       404);
}

} // namespace devserver
