#include "platform/app/LateLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>

#include <mutex>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcLateLibrary, "anlan.app.library")

namespace platform {

namespace {

struct OpenedLibrary {
    QLibrary *library = nullptr; // null when opening failed
};

// By file name; a failure is remembered too, so it is tried and logged once. Never
// destroyed: an opened library stays for the rest of the run, even past static destructors.
QHash<QString, OpenedLibrary> &openedLibraries()
{
    static auto *libraries = new QHash<QString, OpenedLibrary>;
    return *libraries;
}

// The threads of openings started and not yet waited for.
std::mutex openingsMutex;
std::vector<std::thread> &openings()
{
    static auto *threads = new std::vector<std::thread>;
    return *threads;
}

// Where the library is looked for, in order.
QStringList candidatePaths(const QString &fileName, const QString &builtPath)
{
    QStringList paths;
    if (QCoreApplication::instance())
        paths << QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
    if (!builtPath.isEmpty())
        paths << builtPath;
    return paths;
}

// The first of the paths that loads, or null with the reasons; on any thread (it touches
// nothing but the loader's own state).
QLibrary *load(const QStringList &paths, QStringList *errors)
{
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        auto *library = new QLibrary(path);
        if (library->load())
            return library;
        *errors << library->errorString();
        delete library;
    }
    return nullptr;
}

// Remembers the outcome of an opening. A library opened meanwhile by another caller stays
// as that one's (the same library underneath).
QLibrary *remember(const QString &fileName, QLibrary *library, const QStringList &paths, const QStringList &errors)
{
    auto found = openedLibraries().constFind(fileName);
    if (found != openedLibraries().constEnd()) {
        delete library;
        return found->library;
    }
    if (!library)
        qCWarning(lcLateLibrary) << "cannot open" << fileName << ":" << (errors.isEmpty() ? paths : errors);
    openedLibraries().insert(fileName, {library});
    return library;
}

QLibrary *open(const QString &fileName, const QString &builtPath)
{
    auto found = openedLibraries().constFind(fileName);
    if (found != openedLibraries().constEnd())
        return found->library;
    const QStringList paths = candidatePaths(fileName, builtPath);
    QStringList errors;
    QLibrary *library = load(paths, &errors);
    return remember(fileName, library, paths, errors);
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

void LateLibrary::openInBackground(const QString &fileName, const QString &builtPath, const char *onThread,
                                   QObject *context, std::function<void(bool opened)> done)
{
    auto found = openedLibraries().constFind(fileName);
    if (found != openedLibraries().constEnd()) {
        done(found->library != nullptr);
        return;
    }
    const QStringList paths = candidatePaths(fileName, builtPath);
    std::lock_guard<std::mutex> lock(openingsMutex);
    openings().emplace_back([paths, fileName, onThread, context = QPointer<QObject>(context), done = std::move(done)]() mutable {
        QStringList errors;
        QLibrary *library = load(paths, &errors);
        if (library && onThread)
            if (const auto run = reinterpret_cast<void (*)()>(library->resolve(onThread)))
                run();
        // Back on the main thread, whether or not the asker is still there: the library is
        // remembered either way.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [fileName, library, paths, errors, context, done = std::move(done)] {
                const bool ok = remember(fileName, library, paths, errors) != nullptr;
                if (context)
                    done(ok);
            },
            Qt::QueuedConnection);
    });
}

void LateLibrary::finishOpenings()
{
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> lock(openingsMutex);
        running.swap(openings());
    }
    for (std::thread &thread : running)
        if (thread.joinable())
            thread.join();
}

bool LateLibrary::isOpen(const QString &fileName)
{
    auto found = openedLibraries().constFind(fileName);
    return found != openedLibraries().constEnd() && found->library;
}

} // namespace platform
