#include "platform/app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcSingle, "anlan.app", QtInfoMsg)

// A hand-over is a 4-byte length, big-endian, then that many bytes; the running copy answers
// kReceipt once it has taken them. Anything longer than a command line could be is refused.
constexpr quint32 kMaxHandOverBytes = 64 * 1024;
// Plain constants, ready before any dynamic initialiser (a program may claim its home from one).
constexpr char kReceipt[] = "ok";
constexpr qsizetype kReceiptSize = 2;

// Waits between tries while the copy that holds the home starts listening or ends.
constexpr int kRetryMs = 50;

// A lock file that names no process is left alone this long after it was last written: a copy
// creates the file, locks it and writes its process id in one go, microseconds apart.
constexpr qint64 kUnnamedLockGraceSeconds = 2;

QString lockPathFor(const QString &home) { return QDir(home).filePath(QStringLiteral("Library/running.lock")); }

// Removes a lock file that names no process (empty, cut short or not a lock's), as a copy
// killed or a machine that lost power between creating it and writing it leaves. QLockFile
// takes over a lock whose process is gone, but one that names none it never judges stale when
// locks hold for the whole run, so such a file would bar every later start on the home. Only
// a file nobody holds (a live holder keeps an flock on it) and older than the grace goes,
// under the same ".rmlock" guard QLockFile's own stale removal takes. True when the next try
// to lock may succeed.
bool removeUnnamedLock(QLockFile &lock, const QString &path)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return false; // it names a process: QLockFile's own rules judge it
    QLockFile guard(path + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0))
        return false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat opened {};
    struct stat named {};
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0
        && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev
        && ::time(nullptr) - opened.st_mtime >= kUnnamedLockGraceSeconds
        && !lock.getLockInfo(&pid, &host, &application)) {
        removed = ::unlink(name.constData()) == 0;
        if (removed)
            qCWarning(lcSingle) << "removed a lock file that named no running copy:" << path;
    }
    ::close(fd);
    return removed;
}

} // namespace

SingleInstance::SingleInstance(const QString &home, QObject *parent)
    : QObject(parent)
    , m_home(home)
    , m_lock(lockPathFor(home))
{
    // Held for the whole run: never stale by age, only when its process is gone.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (!m_serving)
        return;
    QLocalServer *server = m_server;
    QMetaObject::invokeMethod(
        server,
        [server] {
            server->close();
            delete server; // and the sockets it made, on the thread they live on
        },
        Qt::BlockingQueuedConnection);
    m_serving->quit();
    m_serving->wait();
    delete m_serving;
    QLocalServer::removeServer(socketPathFor(m_home));
}

QString SingleInstance::socketPathFor(const QString &home)
{
    const QString inHome = QDir(home).filePath(QStringLiteral("Library/running.socket"));
    // sun_path holds the path and its closing zero byte.
    if (QFile::encodeName(inHome).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
        return inHome;
    QString canonical = QFileInfo(home).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QFileInfo(home).absoluteFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("anlan-%1.socket").arg(QString::fromLatin1(digest)));
}

QByteArray SingleInstance::encode(const QStringList &arguments)
{
    QByteArray bytes;
    for (const QString &argument : arguments) {
        bytes += argument.toUtf8();
        bytes += '\0';
    }
    return bytes;
}

std::optional<QStringList> SingleInstance::decode(const QByteArray &bytes)
{
    if (!bytes.isEmpty() && !bytes.endsWith('\0'))
        return std::nullopt;
    QStringList arguments;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\0', from);
        arguments << QString::fromUtf8(bytes.constData() + from, end - from);
        from = end + 1;
    }
    return arguments;
}

SingleInstance::Start SingleInstance::start(const QStringList &arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (claim())
            return Start::First;
        if (handOver(arguments, int(qMax<qint64>(deadline.remainingTime(), 1))))
            return Start::HandedOver;
        if (deadline.hasExpired())
            return Start::NoAnswer;
        QThread::msleep(kRetryMs);
    }
}

bool SingleInstance::claim()
{
    // A lock whose process is gone is taken over here (QLockFile checks the process id it
    // holds, and the program's name in case that id was given to another program since).
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() != QLockFile::LockFailedError || !removeUnnamedLock(m_lock, lockPathFor(m_home))
            || !m_lock.tryLock(0))
            return false;
    }
    const QString path = socketPathFor(m_home);
    // Left by a copy that died: only the holder of the lock removes it.
    QLocalServer::removeServer(path);
    m_serving = new QThread;
    m_serving->setObjectName(QStringLiteral("later starts"));
    m_server = new QLocalServer;
    m_server->moveToThread(m_serving);
    m_serving->start();
    bool listening = false;
    QString error;
    QMetaObject::invokeMethod(
        m_server,
        [this, path, &listening, &error] {
            m_server->setSocketOptions(QLocalServer::UserAccessOption);
            listening = m_server->listen(path);
            if (!listening) {
                error = m_server->errorString();
                return;
            }
            connect(m_server, &QLocalServer::newConnection, m_server, [this] {
                while (QLocalSocket *socket = m_server->nextPendingConnection())
                    serve(socket);
            });
        },
        Qt::BlockingQueuedConnection);
    if (!listening)
        qCWarning(lcSingle) << "later starts on this home cannot reach this copy:" << error;
    return true;
}

// On the serving thread.
void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        if (buffer->size() < 4)
            return;
        const quint32 length = qFromBigEndian<quint32>(buffer->constData());
        if (length > kMaxHandOverBytes) {
            socket->abort();
            return;
        }
        if (quint32(buffer->size()) < 4 + length)
            return;
        const std::optional<QStringList> arguments = decode(buffer->mid(4, length));
        buffer->clear();
        if (!arguments) {
            socket->abort();
            return;
        }
        socket->write(kReceipt, kReceiptSize);
        socket->flush();
        socket->disconnectFromServer();
        QMetaObject::invokeMethod(
            this, [this, handed = *arguments] { emit argumentsHandedOver(handed); }, Qt::QueuedConnection);
    });
}

bool SingleInstance::handOver(const QStringList &arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPathFor(m_home));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    const QByteArray payload = encode(arguments);
    QByteArray message(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), message.data());
    message += payload;
    socket.write(message);
    QByteArray answer;
    while (answer.size() < kReceiptSize) {
        if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        answer += socket.readAll();
    }
    return answer.startsWith(kReceipt);
}

} // namespace platform
