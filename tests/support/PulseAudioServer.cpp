/*
 * Runs a private pulseaudio daemon in a temporary folder and points this process's environment at
 * it, so that clients started later find it. start() sets the environment first, then launches the
 * daemon, learns its id from the pid file and finishes the set-up through pactl. That id is what
 * stop() signals, and speak() needs a start with the pipe microphone.
 */
#include "support/PulseAudioServer.h"

#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

PulseAudioServer::PulseAudioServer() = default;

PulseAudioServer::~PulseAudioServer() { stop(); }

// Finds the daemon through the environment start() has set, so it is of use only after that.
bool PulseAudioServer::pactl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        m_error = QStringLiteral("pactl %1: %2").arg(args.join(' '), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

bool PulseAudioServer::start(bool withPipeMicrophone)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
        m_error = QStringLiteral("pulseaudio is not installed");
        return false;
    }
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Set before the launch because a child process takes its environment when it starts. The
    // change holds for this whole process and stays after stop().
    qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", QDir(m_dir.path()).filePath(QStringLiteral("pulse")).toLocal8Bit());
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    // -n skips the default script, so only the two modules named here load; -1 keeps the daemon up
    // without clients. The launched command returns once the daemon runs, hence the pid file
    // below.
    p.start(QStringLiteral("pulseaudio"),
            {QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
             QStringLiteral("--load=module-native-protocol-unix"),
             QStringLiteral("--load=module-null-sink sink_name=null")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        m_error = QStringLiteral("pulseaudio: %1").arg(QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    QFile pidFile(QDir(m_dir.path()).filePath(QStringLiteral("pulse/pid")));
    waitFor([&] { return pidFile.exists(); }, 5000);
    if (pidFile.open(QIODevice::ReadOnly))
        m_pid = pidFile.readAll().trimmed().toLongLong();
    if (m_pid <= 0) {
        m_error = QStringLiteral("pulseaudio left no process id");
        return false;
    }
    if (withPipeMicrophone) {
        m_fifo = QDir(m_dir.path()).filePath(QStringLiteral("mic"));
        // At 8000 mono samples of two bytes, one second of speech is 16,000 bytes.
        if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"), QStringLiteral("source_name=pipemic"),
                    QStringLiteral("file=") + m_fifo, QStringLiteral("format=s16le"), QStringLiteral("rate=8000"),
                    QStringLiteral("channels=1")})
            || !pactl({QStringLiteral("set-default-source"), QStringLiteral("pipemic")}))
            return false;
    }
    return pactl({QStringLiteral("set-default-sink"), QStringLiteral("null")});
}

bool PulseAudioServer::speak(const QByteArray &pcm)
{
    // Opening a FIFO for writing blocks until something has it open for reading.
    const int fd = ::open(m_fifo.toLocal8Bit().constData(), O_WRONLY);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < pcm.size()) {
        // A write may take only part of the samples; the next one goes on from there.
        const ssize_t n = ::write(fd, pcm.constData() + done, size_t(pcm.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    return done == pcm.size();
}

void PulseAudioServer::stop()
{
    // An id of 0 would make kill() signal the test's own process group.
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        const QString proc = QStringLiteral("/proc/%1").arg(m_pid);
        // The daemon is no child of this process and can't be waited for, so its /proc entry is
        // watched instead.
        waitFor([&] { return !QFile::exists(proc); }, 5000);
        if (QFile::exists(proc))
            ::kill(pid_t(m_pid), SIGKILL);
        m_pid = 0;
    }
}

} // namespace testsupport
