#include "platform/app/ApplicationHome.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {
QMutex homeMutex;
QString &overridePath()
{
    static QString p;
    return p;
}
} // namespace

QString ApplicationHome::path()
{
    QMutexLocker lock(&homeMutex);
    if (!overridePath().isEmpty())
        return overridePath();
    const QString env = qEnvironmentVariable("ANLAN_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share/anlan");
}

void ApplicationHome::setPath(const QString &path)
{
    QMutexLocker lock(&homeMutex);
    overridePath() = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString ApplicationHome::documents() { return path() + QStringLiteral("/Documents"); }
QString ApplicationHome::library() { return path() + QStringLiteral("/Library"); }
QString ApplicationHome::caches() { return library() + QStringLiteral("/Caches"); }
QString ApplicationHome::preferences() { return library() + QStringLiteral("/Preferences"); }
QString ApplicationHome::applicationSupport()
{
    return library() + QStringLiteral("/Application Support/禾木安澜");
}

bool ApplicationHome::ensureLayout()
{
    bool ok = true;
    for (const QString &dir : {documents(), caches(), preferences(), applicationSupport()})
        ok = QDir().mkpath(dir) && ok;
    return ok;
}

} // namespace platform
