#include "devserver/Router.h"

#include <QMutexLocker>

namespace devserver {

QString Router::key(const QString &role, const QString &method, const QString &path)
{
    return role + QLatin1Char(' ') + method + QLatin1Char(' ') + path;
}

void Router::setRoutes(RouteTable routes)
{
    QMutexLocker lock(&m_mutex);
    m_routes = std::move(routes);
}

void Router::setReply(const QString &role, const QString &method, const QString &path, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_overrides.insert(key(role, method, path), reply);
}

void Router::setHandler(const QString &role, const QString &method, const QString &path, const Handler &handler)
{
    QMutexLocker lock(&m_mutex);
    m_overrides.insert(key(role, method, path), handler);
}

void Router::setBuiltin(const QString &role, const QString &method, const QString &path, const Handler &handler)
{
    QMutexLocker lock(&m_mutex);
    m_builtins.insert(key(role, method, path), handler);
}

void Router::clearOverrides()
{
    QMutexLocker lock(&m_mutex);
    m_overrides.clear();
}

Reply Router::resolve(const Request &request) const
{
    Override chosen;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_overrides.constFind(key(request.role, request.method, request.path));
        if (it == m_overrides.constEnd())
            it = m_overrides.constFind(key(request.role, QStringLiteral("*"), request.path));
        auto builtin = m_builtins.constFind(key(request.role, request.method, request.path));
        if (builtin == m_builtins.constEnd())
            builtin = m_builtins.constFind(key(request.role, QStringLiteral("*"), request.path));
        if (it != m_overrides.constEnd()) {
            chosen = *it;
        } else if (builtin != m_builtins.constEnd()) {
            chosen = *builtin;
        } else if (auto reply = m_routes.find(request.role, request.method, request.path)) {
            return *reply;
        } else {
            return notFound(request);
        }
    }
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
