#include "FuzzHome.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzzsupport {

namespace {
// Never destroyed: at exit Qt's own globals may already be gone, and libFuzzer ends the
// process from inside its loop.
QCoreApplication *app = nullptr;
std::unique_ptr<QTemporaryDir> home;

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
} // namespace

void setUpOnce() { setUp(false); }

void setUpGuiOnce() { setUp(true); }

void resetHome()
{
    setUpOnce();
    platform::SharedInstances::resetAll();
    const QString path = platform::ApplicationHome::path();
    QDir dir(path);
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFileInfo info(dir.filePath(entry));
        if (info.isDir())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
    platform::ApplicationHome::ensureLayout();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write a file in the home", path.toUtf8());
    file.write(bytes);
}

void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.constData());
    std::abort();
}

} // namespace fuzzsupport
