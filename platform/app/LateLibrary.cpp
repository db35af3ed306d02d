#include "platform/app/LateLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcLateLibrary, "anlan.app.library")

namespace platform {

namespace {

struct Opened {
    QLibrary *library = nullptr; // null when opening failed
};

// By file name; a failure is remembered too, so it is tried and logged once. Never
// destroyed: an opened library stays for the rest of the run, even past static destructors.
QHash<QString, Opened> &opened()
{
    static auto *libraries = new QHash<QString, Opened>;
    return *libraries;
}

QLibrary *open(const QString &fileName, const QString &builtPath)
{
    auto found = opened().constFind(fileName);
    if (found != opened().constEnd())
        return found->library;
    QStringList paths;
    if (QCoreApplication::instance())
        paths << QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
    if (!builtPath.isEmpty())
        paths << builtPath;
    QStringList errors;
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        auto *library = new QLibrary(path);
        if (library->load()) {
            opened().insert(fileName, {library});
            return library;
        }
        errors << library->errorString();
        delete library;
    }
    qCWarning(lcLateLibrary) << "cannot open" << fileName << ":" << (errors.isEmpty() ? paths : errors);
    opened().insert(fileName, {});
    return nullptr;
}

} // namespace

void *LateLibrary::resolve(const QString &fileName, const QString &builtPath, const char *symbol)
{
    QLibrary *library = open(fileName, builtPath);
    if (!library)
        return nullptr;
    void *entry = reinterpret_cast<void *>(library->resolve(symbol));
    if (!entry)
        qCWarning(lcLateLibrary) << fileName << "has no" << symbol;
    return entry;
}

bool LateLibrary::isOpen(const QString &fileName)
{
    auto found = opened().constFind(fileName);
    return found != opened().constEnd() && found->library;
}

} // namespace platform
