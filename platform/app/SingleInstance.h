#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QThread;

namespace platform {

// One running copy per application home, as desktop programs run. Two copies on one home
// would bind the same chat resource and throw each other off, and split the home's files.
//
// The first start claims the home: a lock file in it (Library/running.lock) held for the
// whole run, and a local socket on which later starts hand over their arguments. A later
// start on a home in use connects, hands its arguments over and ends; the running copy is told
// through argumentsHandedOver() on its main thread. The socket is served on a thread of its
// own: a later start is answered at once even while the running copy's main thread is busy
// (its launch, the web engine's start), and the main thread hears of it when it is free. A copy that died (killed, crashed) leaves
// its lock file behind, but the lock names a process that no longer runs, so the next start
// takes it over, and the socket file left with it. One killed while writing its lock leaves a
// file that names nobody: once nobody holds it and it is two seconds old, it goes too.
//
// The socket lives in the home's Library folder, private to its owner like the rest of the
// home; a home whose path leaves no room for it in a socket address (about 100 bytes) has its
// socket in the user's runtime folder, under a name made from the home's canonical path.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Start {
        First,      // this copy runs; later starts hand their arguments to it
        HandedOver, // another copy runs on the home and took the arguments
        NoAnswer,   // another copy holds the home but took nothing before the time-out
    };
    Q_ENUM(Start)

    // `home` exists (ApplicationHome::ensureLayout()).
    explicit SingleInstance(const QString &home, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the home, or hands `arguments` to the copy that holds it. A copy that has just
    // claimed the home may not listen yet, or one may be ending: either is tried again until
    // `timeoutMs` has passed. Blocks the calling thread meanwhile (a start, before any window).
    Start start(const QStringList &arguments, int timeoutMs);

    // The socket's path for a home (exposed for tests of the path-length rule).
    static QString socketPathFor(const QString &home);

    // The hand-over's bytes: the arguments in UTF-8, each ended by a zero byte. Null for
    // bytes that are not such a list.
    static QByteArray encode(const QStringList &arguments);
    static std::optional<QStringList> decode(const QByteArray &bytes);

signals:
    // A later start's arguments, on the main thread.
    void argumentsHandedOver(const QStringList &arguments);

private:
    bool claim();
    bool handOver(const QStringList &arguments, int timeoutMs);
    void serve(QLocalSocket *socket);

    QString m_home;
    QLockFile m_lock;
    QThread *m_serving = nullptr; // the server and its sockets live there
    QLocalServer *m_server = nullptr;
};

} // namespace platform
