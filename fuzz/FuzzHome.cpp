#include "FuzzHome.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"
#include "platform/db/SqliteMemoryFiles.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzzsupport {

namespace {
// Never destroyed: at exit Qt's own globals may already be gone, and libFuzzer ends the
// process from inside its loop.
QCoreApplication *app = nullptr;
std::unique_ptr<QTemporaryDir> home;
// The empty files writeDatabase() left on disk for the databases in memory.
QStringList databaseFiles;
// What SQLite held when resetHome() had closed every database.
sqlite3_int64 sqliteMemoryAtRest = 0;
QtMessageHandler qtHandler = nullptr;

void dropQuietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qtHandler(type, context, message);
}

void setUp(bool gui)
{
    if (app)
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Shanghai");
    app = gui ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv);
    home = std::make_unique<QTemporaryDir>();
    platform::ApplicationHome::setPath(home->path());
    platform::ApplicationHome::ensureLayout();
}

// Empties a folder of the home: the layout's folders stay (emptied in turn), anything else
// goes. Removing and making the layout again for every input cost more than many targets'
// whole work.
void emptyKeepingLayout(const QString &folder, const QStringList &layout)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir() && !info.isSymLink()) {
            if (layout.contains(path))
                emptyKeepingLayout(path, layout);
            else
                QDir(path).removeRecursively();
        } else {
            QFile::remove(path);
        }
    }
}

} // namespace

void setUpOnce() { setUp(false); }

void setUpGuiOnce() { setUp(true); }

void keepDatabasesInMemory()
{
    // Before SQLite's first use, where it takes them: memory accounting on, for
    // dropDatabases() to see a connection left open; and no page cache set aside ahead
    // (twenty pages a connection), which the sanitizers would fill and poison each time.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 1) == SQLITE_OK
                                   && sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
    if (!configured)
        fail("SQLite was in use before the databases were kept in memory");
    if (!platform::SqliteMemoryFiles::isOn() && !platform::SqliteMemoryFiles::switchOn())
        fail("this SQLite cannot keep databases in memory");
}

void dropDatabases()
{
    platform::SharedInstances::resetAll();
    platform::SqliteMemoryFiles::removeAll();
    for (const QString &path : std::as_const(databaseFiles))
        QFile::remove(path);
    databaseFiles.clear();
    const sqlite3_int64 held = sqlite3_memory_used();
    if (held != sqliteMemoryAtRest)
        fail("SQLite keeps memory from one input to the next: a database is still open",
             QByteArray::number(held - sqliteMemoryAtRest) + " bytes");
}

void quietLogs()
{
    if (!qtHandler && qEnvironmentVariableIsEmpty("ANLAN_FUZZ_LOGS"))
        qtHandler = qInstallMessageHandler(dropQuietMessages);
}

void resetHome()
{
    setUpOnce();
    platform::SharedInstances::resetAll();
    platform::SqliteMemoryFiles::removeAll();
    databaseFiles.clear();
    sqliteMemoryAtRest = sqlite3_memory_used();
    using platform::ApplicationHome;
    static const QStringList layout = [] {
        QStringList folders;
        for (const QString &folder : {ApplicationHome::documents(), ApplicationHome::caches(),
                                      ApplicationHome::preferences(), ApplicationHome::applicationSupport()}) {
            // Each folder with the folders it stands in, up to the home.
            const QString home = QDir::cleanPath(ApplicationHome::path()) + QLatin1Char('/');
            for (QString f = QDir::cleanPath(folder); f.startsWith(home); f = QFileInfo(f).path())
                folders << f;
        }
        folders.removeDuplicates();
        return folders;
    }();
    emptyKeepingLayout(ApplicationHome::path(), layout);
    ApplicationHome::ensureLayout();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write a file in the home", path.toUtf8());
    file.write(bytes);
}

void writeDatabase(const QString &path, const QByteArray &bytes)
{
    if (!platform::SqliteMemoryFiles::isOn()) {
        writeFile(path, bytes);
        return;
    }
    if (!platform::SqliteMemoryFiles::put(path, bytes))
        fail("cannot put a database in memory", path.toUtf8());
    writeFile(path, QByteArray());
    if (!databaseFiles.contains(path))
        databaseFiles << path;
}

void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.constData());
    std::abort();
}

} // namespace fuzzsupport
