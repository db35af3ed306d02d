/*
 * Runs a helper process and exchanges messages with it over a local socket on behalf of numbered
 * pages. current() hands out one shared connection and makes a new one once that is gone. start()
 * listens before it launches the process with the server's name, connected() takes the one socket,
 * and read() routes messages by page number. What is sent before the socket exists waits in
 * m_waiting. A failed start, a lost connection or a refused message ends in gone(), after which
 * the object is not used again.
 */
#include "platform/ui/WebHostConnection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTimer>

Q_LOGGING_CATEGORY(lcWebHost, "anlan.ui.webhost")

namespace platform {

namespace {

const QString kHostName = QStringLiteral("anlan_webhost");

// Beside the application, else where the build put it (tests and benchmarks run from
// elsewhere in the build).
QString hostPath()
{
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + kHostName;
    if (QFileInfo(beside).isExecutable())
        return beside;
#ifdef ANLAN_WEB_HOST
    if (QFileInfo(QStringLiteral(ANLAN_WEB_HOST)).isExecutable())
        return QStringLiteral(ANLAN_WEB_HOST);
#endif
    return {};
}

QPointer<WebHostConnection> g_current;

} // namespace

WebHostConnection *WebHostConnection::current(qreal ratio)
{
    if (g_current && !g_current->isGone())
        return g_current;
    // A page told by gone() may ask for a new connection while the old one is still in its loop,
    // so the old one is not deleted on the spot.
    if (g_current)
        g_current->deleteLater();
    // The ratio counts only here: a live connection is returned with the ratio it was started
    // with.
    g_current = new WebHostConnection;
    g_current->start(ratio);
    return g_current;
}

qint64 WebHostConnection::currentProcessId()
{
    return g_current && !g_current->isGone() ? g_current->m_process.processId() : 0;
}

WebHostConnection::WebHostConnection() : QObject(QCoreApplication::instance())
{
    connect(&m_server, &QLocalServer::newConnection, this, &WebHostConnection::connected);
    // A process that never started sends no finished signal, so that case is caught here; a crash
    // does send it and is handled below.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            gone(QStringLiteral("cannot start %1: %2").arg(m_process.program(), m_process.errorString()));
    });
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        gone(status == QProcess::CrashExit ? QStringLiteral("the web host stopped")
                                           : QStringLiteral("the web host quit (%1)").arg(code));
    });
}

WebHostConnection::~WebHostConnection()
{
    // The socket and the process report their end while this is being destroyed: not heard.
    if (m_socket)
        m_socket->disconnect(this);
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void WebHostConnection::start(qreal ratio)
{
    const QString program = hostPath();
    // The process id and a random 64-bit number in hex keep the names of two runs, or of two
    // connections in one run, apart.
    const QString name = QStringLiteral("anlan-webhost-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate64(), 0, 16);
    // Only this user may connect.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (program.isEmpty() || !m_server.listen(name)) {
        const QString why = program.isEmpty() ? QStringLiteral("%1 is not beside the application").arg(kHostName)
                                              : QStringLiteral("cannot listen: %1").arg(m_server.errorString());
        // Told on the loop's next turn: the page asking is still being made.
        QTimer::singleShot(0, this, [this, why] { gone(why); });
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The host draws into pictures on an offscreen screen of the application's pixel ratio.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // These could change the scale on top of QT_SCALE_FACTOR, and the host's ratio would no longer
    // be the one asked for.
    env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    env.remove(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // The server already listens, so the host can connect as soon as it runs. The full name is the
    // one the platform really uses, which may be a path.
    m_process.start(program, {m_server.fullServerName()});
}

void WebHostConnection::connected()
{
    QLocalSocket *socket = m_server.nextPendingConnection();
    // One host, one connection.
    m_server.close();
    if (!socket || m_socket || m_gone) {
        delete socket;
        return;
    }
    m_socket = socket;
    connect(socket, &QLocalSocket::readyRead, this, &WebHostConnection::read);
    connect(socket, &QLocalSocket::disconnected, this, [this] { gone(QStringLiteral("the web host disconnected")); });
    // The queue is emptied as it is written, ahead of any later send, so messages keep their
    // order.
    socket->write(std::exchange(m_waiting, {}));
}

void WebHostConnection::read()
{
    if (!m_socket || m_gone)
        return;
    if (m_reader.feed(m_socket->readAll()) == WebHostReader::State::Refused) {
        gone(QStringLiteral("the web host sent something that is not a message"));
        return;
    }
    for (const WebHostMessage &m : m_reader.takeMessages()) {
        // A page may go (and others with it) while it handles its message.
        if (m_gone)
            return;
        // A message for a page that has since detached finds no entry and is dropped.
        if (Page *page = m_pages.value(m.page))
            page->received(m);
    }
}

quint32 WebHostConnection::attach(Page *page)
{
    // After the end a page still gets a number but is not entered, so hostGone is not called for
    // it.
    const quint32 id = ++m_nextId;
    if (!m_gone)
        m_pages.insert(id, page);
    return id;
}

void WebHostConnection::detach(quint32 id)
{
    // Nothing is sent for a number that gone() or an earlier detach has already taken out.
    if (!m_pages.remove(id))
        return;
    WebHostMessage drop;
    drop.type = WebHostMessage::Type::DropPage;
    drop.page = id;
    send(drop);
}

void WebHostConnection::send(const WebHostMessage &m)
{
    if (m_gone)
        return;
    if (m_socket)
        m_socket->write(m.encode());
    else
        m_waiting += m.encode();
}

void WebHostConnection::gone(const QString &why)
{
    // One failure can arrive more than once: the kill below brings a finished signal later. Only
    // the first reason is logged.
    if (!m_gone)
        qCWarning(lcWebHost) << why;
    // Set before any page is told, so a send from hostGone does nothing and current() makes a
    // fresh connection.
    m_gone = true;
    m_waiting.clear();
    m_server.close();
    if (m_socket)
        m_socket->disconnect(this);
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill();
    // Each page is told once; one that is told may close others.
    while (!m_pages.isEmpty()) {
        // The page is taken out before it is called, and begin() is read anew each turn, so pages
        // detached by the call leave no stale iterator.
        Page *page = m_pages.take(m_pages.begin().key());
        page->hostGone();
    }
}

} // namespace platform
