/*
 * Puts an ext4 file system into an image file, mounts it through a loop device and switches the
 * whole tree between immutable and writable. The constructor stops at the first step that fails
 * and leaves the reason in m_whyNot; m_mounted is set last, so the destructor undoes only a mount
 * that was made.
 */
#include "support/LoopHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <unistd.h>

namespace testsupport {

namespace {
constexpr qint64 kImageBytes = 64 * 1024 * 1024;
constexpr int kToolLimitMs = 60000;
} // namespace

LoopHome::LoopHome()
{
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a file system of its own needs root");
        return;
    }
    const QString image = m_dir.path() + QStringLiteral("/home.img");
    QFile file(image);
    if (!m_dir.isValid() || !QDir().mkpath(path()) || !file.open(QIODevice::WriteOnly) || !file.resize(kImageBytes)) {
        m_whyNot = QStringLiteral("cannot make the image file");
        return;
    }
    file.close();
    if (!run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), image}))
        return;
    if (!run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, path()})) {
        m_whyNot.prepend(QStringLiteral("no loop device to mount an image on (a container without them?): "));
        return;
    }
    m_mounted = true;
}

LoopHome::~LoopHome()
{
    if (!m_mounted)
        return;
    makeWritable();
    // m_dir deletes its tree after this body, so the mount has to be off path() by then; -l
    // detaches it even while files on it are open.
    if (!run(QStringLiteral("umount"), {path()}))
        run(QStringLiteral("umount"), {QStringLiteral("-l"), path()});
}

bool LoopHome::makeImmutable()
{
    // Its root too: nothing can be made or removed in it either.
    if (!run(QStringLiteral("chattr"), {QStringLiteral("-R"), QStringLiteral("+i"), path()}))
        return false;
    ::sync();
    return true;
}

bool LoopHome::makeWritable() { return run(QStringLiteral("chattr"), {QStringLiteral("-R"), QStringLiteral("-i"), path()}); }

bool LoopHome::run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // A tool that cannot be started fails here too, as does one still running after kToolLimitMs
    // or ending with a code other than 0.
    if (process.waitForFinished(kToolLimitMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    m_whyNot = QStringLiteral("%1 %2 failed: %3")
                   .arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()).trimmed());
    return false;
}

} // namespace testsupport
