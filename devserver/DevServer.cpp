/*
 * Runs the server's life cycle and passes the rest on to the router and the request log. Starting
 * checks the ports' roles, loads the routes, opens the log and only then creates the thread, which
 * gets references to the router and log held here. Stopping ends that thread before the log is
 * closed. The thread pointer doubles as the running flag, so it is set only once listening has
 * succeeded.
 */
#include "devserver/DevServer.h"

#include "devserver/services/ServiceData.h"
#include "devserver/services/Services.h"

#include "devserver/Connection.h"
#include "devserver/RouteTable.h"
#include "devserver/ServerThread.h"

#include <QtGlobal>

#include <utility>

namespace devserver {

QString DevServer::defaultDataDir() { return QStringLiteral(ANLAN_DEVSERVER_DATA); }

DevServer::DevServer()
    : DevServer(Options())
{
}

DevServer::DevServer(Options options)
    : m_options(std::move(options))
{
    // Services are installed once, at construction, so their handlers outlast a stop and a later
    // start.
    installServices(*this, ServiceData(m_options.dataDir));
}

DevServer::~DevServer()
{
    stop();
    // After a successful start this map is empty, because the thread took the sockets; it still
    // holds them when start was never called or failed before the handover.
    ServerThread::closeAll(m_options.listeners);
}

bool DevServer::start(QString *error)
{
    QString why;
    auto failed = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (m_thread)
        return failed(QStringLiteral("already running"));

    // Checked before anything is loaded or opened, so a mistyped role fails the start instead of
    // being passed over by the loop below, which looks up known roles only.
    for (auto it = m_options.ports.begin(); it != m_options.ports.end(); ++it) {
        if (!Roles::isKnown(it.key()))
            return failed(QStringLiteral("unknown role \"%1\"").arg(it.key()));
    }
    RouteTable routes;
    if (!routes.load(m_options.dataDir, &why))
        return failed(why);
    // The new routes replace the router's only after loading fully, so a failed load leaves the
    // earlier ones in place.
    m_router.setRoutes(std::move(routes));
    if (!m_log.openFile(m_options.logFile, &why))
        return failed(why);

    QMap<QString, quint16> ports;
    for (const QString &role : Roles::names())
        ports.insert(role, m_options.ports.value(role, 0));
    // The thread owns the sockets handed over from here on; a later start binds the ports.
    auto thread = std::make_unique<ServerThread>(
        ports, std::exchange(m_options.listeners, {}), Connection::Limits{m_options.idleTimeoutMs, m_options.maxBodyBytes}, m_router, m_log);
    thread->setObjectName(QStringLiteral("devserver"));
    thread->start();
    if (!thread->waitUntilListening(&why)) {
        // The thread is still a local here, and destroying a QThread that is running aborts the
        // program, so its end is awaited before the pointer goes out of scope.
        thread->wait();
        m_log.closeFile();
        return failed(why);
    }
    m_ports = thread->boundPorts();
    m_thread = std::move(thread);
    return true;
}

void DevServer::stop() { stopThread(false); }

QMap<QString, qintptr> DevServer::stopKeepingListeners() { return stopThread(true); }

QMap<QString, qintptr> DevServer::stopThread(bool keepListeners)
{
    if (!m_thread)
        return {};
    // Must come before quit(), so that the thread knows it when its event loop ends.
    if (keepListeners)
        m_thread->keepListenersOnExit();
    m_thread->quit();
    m_thread->wait();
    // Taken after wait(), when the thread no longer runs, and before reset() destroys the object
    // holding them.
    QMap<QString, qintptr> kept = m_thread->takeKeptListeners();
    m_thread.reset();
    m_ports.clear();
    m_log.closeFile();
    return kept;
}

bool DevServer::isRunning() const { return m_thread != nullptr; }

quint16 DevServer::port(const QString &role) const { return m_ports.value(role, 0); }

QString DevServer::baseAddress(const QString &role) const
{
    const quint16 p = port(role);
    return p == 0 ? QString() : Roles::baseAddress(role, p);
}

QUrl DevServer::url(const QString &role, const QString &path) const
{
    // Joined as text, since resolving a path that starts with "/" would replace the role's own
    // path part. When the server is not running the result is the path alone.
    return QUrl(baseAddress(role) + path);
}

void DevServer::setReply(const QString &role, const QString &method, const QString &path, const Reply &reply)
{
    // An unknown role only causes a warning; the reply is still handed to the router.
    if (!Roles::isKnown(role))
        qWarning("devserver: setReply for unknown role %s", qPrintable(role));
    m_router.setReply(role, method, path, reply);
}

void DevServer::setReply(const QString &role, const QString &path, const Reply &reply)
{
    setReply(role, QStringLiteral("*"), path, reply);
}

void DevServer::setHandler(const QString &role, const QString &method, const QString &path,
                           const Handler &handler)
{
    if (!Roles::isKnown(role))
        qWarning("devserver: setHandler for unknown role %s", qPrintable(role));
    m_router.setHandler(role, method, path, handler);
}

void DevServer::clearOverrides() { m_router.clearOverrides(); }

void DevServer::setBuiltin(const QString &role, const QString &method, const QString &path,
                           const Handler &handler)
{
    m_router.setBuiltin(role, method, path, handler);
}

QList<Request> DevServer::requests() const { return m_log.all(); }

QList<Request> DevServer::requests(const QString &role, const QString &path) const
{
    QList<Request> matching;
    // Searches only what the log still keeps, so the result can be shorter than the number of
    // requests that arrived.
    for (const Request &request : m_log.all()) {
        if (request.role == role && request.path == path)
            matching.append(request);
    }
    return matching;
}

int DevServer::requestCount() const { return m_log.count(); }

void DevServer::clearRequests() { m_log.clear(); }

bool DevServer::waitForRequests(int count, int timeoutMs) const { return m_log.waitForCount(count, timeoutMs); }

} // namespace devserver
