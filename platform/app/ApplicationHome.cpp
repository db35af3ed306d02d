/*
 * Works out where the application keeps its data and prepares the folders there. The folder
 * getters all build on path(), which is evaluated afresh on each call, so setPath() moves every
 * later answer but no file already written. ensureLayout() then creates and restricts whatever
 * those getters name at that moment.
 */
#include "platform/app/ApplicationHome.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>

namespace platform {

namespace {
QMutex homeMutex;
// Touched only with homeMutex held.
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
    // An empty path drops the override, so path() goes back to the environment and then the
    // default.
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
    // Set once for the whole process: files are written from many places (stores, caches,
    // SQLite's journals) and none of them is for other local users.
    ::umask(S_IRWXG | S_IRWXO);
    constexpr QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    bool ok = true;
    // mkpath() stands before ok, so one failure does not stop the remaining folders from being
    // tried.
    for (const QString &dir : {documents(), caches(), preferences(), applicationSupport()})
        ok = QDir().mkpath(dir) && ok;
    // setPermissions() changes just the folder named, so the parents mkpath() made are listed too.
    for (const QString &dir : {path(), documents(), library(), caches(), preferences(),
                               library() + QStringLiteral("/Application Support"), applicationSupport()})
        QFile::setPermissions(dir, ownerOnly);
    return ok;
}

} // namespace platform
