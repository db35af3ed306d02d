/*
 * Plays the server side of an XMPP login on a loopback port, following a fixed script, and then
 * relays stanzas between the test and the client. One thread accepts connections and runs serve()
 * for each, so sessions are handled one after another. serve() goes through STARTTLS,
 * authentication, binding or resumption and, if switched on, stream management; the test's
 * settings bend single steps. The test's send() and received() share lists with that thread under
 * m_mutex.
 */
#include "support/RecordTlsServer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Bounds each wait by itself, not the login as a whole.
constexpr int kStepLimitMs = 20000;

// A connection opens three streams: in plain text, after TLS and after authentication. %1 numbers
// them 1 to 3, %2 is the domain. The element stays open, as an XMPP stream does.
const QByteArray kStreamOpen = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                               "xmlns:stream='http://etherx.jabber.org/streams' id='s%1' "
                               "from='%2' version='1.0'>";

// Reads until buffer holds marker; what follows it stays in buffer.
bool readUntil(QSslSocket &socket, QByteArray &buffer, const QByteArray &marker,
               const std::atomic<bool> &stop, QByteArray *before = nullptr)
{
    const QDeadlineTimer deadline(kStepLimitMs);
    while (!stop && !deadline.hasExpired()) {
        buffer += socket.readAll();
        // With "<a><b>" in the buffer and ">" as marker, before gets "<a>" and the buffer keeps
        // "<b>" for the next call.
        if (const qsizetype at = buffer.indexOf(marker); at >= 0) {
            if (before)
                *before = buffer.left(at + marker.size());
            buffer.remove(0, at + marker.size());
            return true;
        }
        // Tested after the read and the search, so data that came just before the client hung up
        // still counts.
        if (socket.state() != QAbstractSocket::ConnectedState)
            return false;
        // Short waits, so that a stop is noticed soon.
        socket.waitForReadyRead(50);
    }
    return false;
}

// The client's stream header, up to its closing '>'.
bool readStreamOpen(QSslSocket &socket, QByteArray &buffer, const std::atomic<bool> &stop)
{
    // Two steps, because the XML declaration that may come first has a '>' of its own.
    return readUntil(socket, buffer, "<stream:stream", stop) && readUntil(socket, buffer, ">", stop);
}

} // namespace

RecordTlsServer::RecordTlsServer(QString certificateFile, QString keyFile, QString domain)
    : m_certificateFile(std::move(certificateFile)), m_keyFile(std::move(keyFile)),
      m_domain(std::move(domain))
{
}

RecordTlsServer::~RecordTlsServer()
{
    // The order matters: the flag ends the loops, the shutdown wakes the listener's poll, and the
    // descriptor is closed only after the join, so the thread can't poll a number that has been
    // given to something else.
    m_stop = true;
    if (m_listener >= 0)
        ::shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

bool RecordTlsServer::start()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is 0, so the system picks a free one and getsockname() reads it back.
    // After a failure the descriptor is left for the destructor to close.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
        pollfd p{m_listener, POLLIN, 0};
        while (!m_stop) {
            // Wakes every 50 ms to look at m_stop.
            if (::poll(&p, 1, 50) == 1 && (p.revents & POLLIN)) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    serve(fd);
            }
        }
    });
    return true;
}

void RecordTlsServer::send(const QByteArray &stanza)
{
    // Only queues. The stanza goes out in the session that is logged in, or in the next one to get
    // that far.
    std::lock_guard lock(m_mutex);
    m_outgoing << stanza;
}

QByteArray RecordTlsServer::received(int session) const
{
    std::lock_guard lock(m_mutex);
    // Sessions count from 1 in the order their logins finished; a connection that failed earlier
    // has no number. An unknown number gives an empty array.
    return session >= 1 && session <= m_received.size() ? m_received.at(session - 1) : QByteArray();
}

QString RecordTlsServer::errorText() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void RecordTlsServer::fail(const QString &why)
{
    std::lock_guard lock(m_mutex);
    // Keeps the latest reason only; a later good session does not clear it.
    m_error = why;
}

void RecordTlsServer::serve(int fd)
{
    QSslSocket socket;
    // Until the socket accepts the descriptor it belongs to this function; afterwards the socket
    // closes it on every return.
    if (!socket.setSocketDescriptor(fd)) {
        ::close(fd);
        return fail(QStringLiteral("cannot take the connection"));
    }
    QFile certificate(m_certificateFile);
    QFile key(m_keyFile);
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the certificate or its key"));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certificate, QSsl::Pem));
    tls.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
    // The client is not asked for a certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(tls);

    const QByteArray open = QString::fromLatin1(kStreamOpen).arg(1).arg(m_domain).toUtf8();
    QByteArray buffer;
    if (!readStreamOpen(socket, buffer, m_stop))
        return fail(QStringLiteral("no stream header"));
    socket.write(open + "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'>"
                        "<required/></starttls></stream:features>");
    if (!readUntil(socket, buffer, "<starttls", m_stop) || !readUntil(socket, buffer, ">", m_stop))
        return fail(QStringLiteral("no STARTTLS"));
    socket.write("<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
    // The go-ahead must leave unencrypted, before the handshake starts.
    socket.waitForBytesWritten(kStepLimitMs);
    // Nothing the client sent in plain text may be read as part of the encrypted stream.
    buffer.clear();
    if (const int stallMs = m_handshakeStallMs; stallMs > 0) {
        // Looks at the socket without reading it, so the handshake still finds the ClientHello.
        pollfd hello{int(socket.socketDescriptor()), POLLIN, 0};
        // The stall begins only once the client has started its handshake, so m_stalling tells the
        // test that the client is really waiting in it.
        if (::poll(&hello, 1, kStepLimitMs) != 1)
            return fail(QStringLiteral("no ClientHello"));
        // A stall shortened meanwhile ends at the shorter time (0 ends it at once).
        QElapsedTimer stalled;
        stalled.start();
        m_stalling = true;
        // Reads the setting anew each round; the poll without descriptors is just a 20 ms sleep.
        while (!m_stop && stalled.elapsed() < m_handshakeStallMs)
            ::poll(nullptr, 0, 20);
        m_stalling = false;
    }
    socket.startServerEncryption();
    if (!socket.waitForEncrypted(kStepLimitMs))
        return fail(QStringLiteral("TLS handshake failed: ") + socket.errorString());

    if (!readStreamOpen(socket, buffer, m_stop))
        return fail(QStringLiteral("no stream header after TLS"));
    // Read once, so the mechanism offered here and the branch after <auth> agree even if the test
    // changes the setting in between.
    const bool loginUnanswered = m_loginUnanswered;
    socket.write(QString::fromLatin1(kStreamOpen).arg(2).arg(m_domain).toUtf8() +
                 "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>" +
                 (loginUnanswered ? "<mechanism>SCRAM-SHA-1</mechanism>" : "<mechanism>PLAIN</mechanism>") +
                 "</mechanisms></stream:features>");
    // What the client sends is not looked at: any name and password pass.
    if (!readUntil(socket, buffer, "</auth>", m_stop))
        return fail(QStringLiteral("no authentication"));
    if (loginUnanswered) {
        // Silent until the client goes or the server is stopped.
        m_loginAwaited = true;
        while (!m_stop && socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForReadyRead(50);
        m_loginAwaited = false;
        return;
    }
    socket.write("<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>");

    if (!readStreamOpen(socket, buffer, m_stop))
        return fail(QStringLiteral("no stream header after authentication"));
    const bool streamManagement = m_streamManagement;
    socket.write(QString::fromLatin1(kStreamOpen).arg(3).arg(m_domain).toUtf8() +
                 "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/>" +
                 (streamManagement ? "<sm xmlns='urn:xmpp:sm:3'/>" : "") + "</stream:features>");
    // Both need stream management, and a refusal goes before a resumption when the two are set.
    const bool refuseResumption = streamManagement && m_resumptionRefusedBare;
    const bool resumeStuck = streamManagement && !refuseResumption && m_resumedWithoutCounting;
    bool resumed = false;
    if (refuseResumption || resumeStuck) {
        // A client with a session to resume asks first; one without binds at once.
        QByteArray first;
        // Reads just the first tag, which shows what the client wants: "<resume .../>" is
        // complete, "<resume ...>" still needs its closing tag, and anything else is the start of
        // a bind request.
        if (!readUntil(socket, buffer, ">", m_stop, &first))
            return fail(QStringLiteral("nothing after the features"));
        if (first.contains("<resume")) {
            if (!first.contains("/>") && !readUntil(socket, buffer, "</resume>", m_stop))
                return fail(QStringLiteral("an unfinished <resume>"));
            resumed = resumeStuck;
            // The previd is the id handed out with <enabled> below. h='0' tells the client that
            // none of its stanzas were counted. After <failed> the client goes on to bind on the
            // same stream.
            socket.write(resumed ? "<resumed xmlns='urn:xmpp:sm:3' previd='sm1' h='0'/>"
                                 : "<failed xmlns='urn:xmpp:sm:3'/>");
            socket.flush();
        } else {
            // Put back in front, because the bind request's id stands in this first tag.
            buffer.prepend(first);
        }
    }
    if (!resumed) {
        QByteArray bind;
        if (!readUntil(socket, buffer, "</iq>", m_stop, &bind))
            return fail(QStringLiteral("no resource binding"));
        // The client matches the result to its request by id, so id='b1' must come back as 'b1'.
        // The address is fixed, whatever name logged in or resource was asked for.
        const auto id = QRegularExpression(QStringLiteral("id=['\"]([^'\"]+)['\"]")).match(QString::fromUtf8(bind));
        socket.write("<iq type='result' id='" + id.captured(1).toUtf8() +
                     "'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'><jid>alice@" + m_domain.toUtf8() +
                     "/r</jid></bind></iq>");
        socket.waitForBytesWritten(kStepLimitMs);
    }
    if (streamManagement && !resumed) {
        if (!readUntil(socket, buffer, "<enable", m_stop) || !readUntil(socket, buffer, "/>", m_stop))
            return fail(QStringLiteral("stream management not enabled"));
        // Resumption is promised only in the two modes that handle a <resume> later.
        socket.write(refuseResumption || resumeStuck ? "<enabled xmlns='urn:xmpp:sm:3' resume='true' id='sm1'/>"
                                                     : "<enabled xmlns='urn:xmpp:sm:3'/>");
        socket.waitForBytesWritten(kStepLimitMs);
    }
    int session = 0;
    {
        std::lock_guard lock(m_mutex);
        // Starts the session's record with what arrived along with the last login step, so it
        // isn't lost.
        m_received << buffer;
        session = int(m_received.size());
    }
    // Raised after the record exists, so a test that sees login N can ask for received(N). A
    // resumed session counts in both totals.
    ++m_logins;
    if (resumed)
        ++m_resumptions;

    // Logged in: each stanza the test gives goes out in one write; what the client says is
    // kept, and its iqs are answered when the test answers them.
    const Write write = [&socket](const QByteArray &piece) {
        socket.write(piece);
        socket.flush();
        // Waits until the piece has left, so pieces written one after another are not gathered
        // into one write.
        while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForBytesWritten(20);
    };
    QByteArray unanswered; // what the client said after its last whole iq
    while (!m_stop && socket.state() == QAbstractSocket::ConnectedState) {
        QList<QByteArray> outgoing;
        {
            std::lock_guard lock(m_mutex);
            // Takes the whole queue at once and in order, so the lock isn't held while the socket
            // writes.
            outgoing.swap(m_outgoing);
        }
        for (const QByteArray &stanza : std::as_const(outgoing)) {
            socket.write(stanza);
            socket.flush();
        }
        // Either wait ends after 20 ms at most, which bounds how long a newly queued stanza lies
        // there.
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(20);
        else
            socket.waitForReadyRead(20);
        const QByteArray said = socket.readAll();
        {
            std::lock_guard lock(m_mutex);
            m_received[session - 1] += said;
        }
        // A resumed session's iqs are recorded but get no answer.
        if (!m_iqAnswer || resumed)
            continue;
        // The client's iqs have children (a question), so each ends with its closing tag.
        unanswered += said;
        for (qsizetype end = unanswered.indexOf("</iq>"); end >= 0; end = unanswered.indexOf("</iq>")) {
            // From "<presence/><iq id='1'><q/></iq><iq", end is 26 and start is 11, so the 20
            // bytes of the whole iq are cut out and the last "<iq" waits for its rest. The 5 is
            // the length of "</iq>".
            const qsizetype start = unanswered.lastIndexOf("<iq", end);
            const QByteArray iq = start >= 0 ? unanswered.mid(start, end + 5 - start) : QByteArray();
            unanswered.remove(0, end + 5);
            // Runs on the server's thread, outside the lock, so the callback may call send() or
            // received().
            if (!iq.isEmpty())
                m_iqAnswer(iq, write);
        }
    }
}

} // namespace testsupport
