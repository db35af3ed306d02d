#include "platform/xmpp/XmppStream.h"

#include "platform/xmpp/SigpipeGuard.h"
#include "platform/xmpp/XmlCharacters.h"
#include "platform/xmpp/XmppHostLookup.h"
#include "platform/xmpp/XmppLibraryMemory.h"
#include "platform/xmpp/XmppLibraryThread.h"
#include "platform/xmpp/StropheLibrary.h"
#include "platform/xmpp/XmppStreamDelegate.h"
#include "platform/xmpp/XmppStreamProbe.h"

#include <QHash>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThread>
#include <QUuid>
#include <fcntl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>


Q_LOGGING_CATEGORY(lcXmpp, "anlan.xmpp", QtInfoMsg)

namespace platform {

namespace {

// No server we know takes less than this (prosody's least setting); a smaller message is
// never taken for one refused for its size.
constexpr qsizetype kSmallestSizeLimit = 10000;
// Resumed sessions in a row whose count never moved, before the session is given up.
constexpr int kStuckResumptionsToGiveUp = 2;

// While a connection is being opened or closed the library keeps time-outs of its own (the
// connection attempt, the server's features, the closing handshake), checked when it runs.
constexpr int kNegotiationPumpMs = 200;
// One readiness runs the library several times. A run reads at most one 4 KiB buffer, and the
// TLS library may hold the rest of a record (up to 16 KiB) that the socket no longer shows as
// readable; a run writes at most one TLS record of a stanza. So the pump goes on until several
// runs in a row found nothing waiting on the socket, delivered nothing and wrote nothing: four
// empty the largest record the TLS library can hold, one more writes what they queued. A large
// body is read and written in slices, going back to the event loop between them.
constexpr int kQuietRunsToStop = 5;
constexpr int kMostRunsPerPump = 64;
// A burst of a thousand messages is read in slices too: the interface answers in between.
constexpr qint64 kMostPumpMs = 10;
// What a resumption sends again goes to the library a slice at a time: at most this many
// stanzas waiting in its queue, at most this long handing them over at a time.
constexpr int kMostQueuedToSendAgain = 64;
constexpr qint64 kMostHandOverMs = 2;

int bytesWaiting(int fd)
{
    int count = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &count) != 0)
        return 0;
    return count;
}

// Everything written to the socket so far (what the peer acknowledged plus what the kernel
// still holds), and what the peer acknowledged. Read twice around the acknowledged count so
// that an acknowledgement arriving in between is not taken for a write; -1 when unreadable.
struct SocketCounts {
    qint64 written = -1;
    qint64 acknowledged = -1;
    qint64 received = -1; // what the peer sent us so far
};

SocketCounts socketCounts(int fd)
{
    for (int attempt = 0; fd >= 0 && attempt < 3; ++attempt) {
        int before = 0;
        int after = 0;
        tcp_info info{};
        socklen_t length = sizeof info;
        if (::ioctl(fd, SIOCOUTQ, &before) != 0 ||
            ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
            ::ioctl(fd, SIOCOUTQ, &after) != 0)
            return {};
        if (before == after)
            return {qint64(info.tcpi_bytes_acked) + after, qint64(info.tcpi_bytes_acked),
                    qint64(info.tcpi_bytes_received)};
    }
    return {};
}

bool mayGoUnencrypted(bool allowedForTests, const QString &host)
{
    return allowedForTests && (host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
                               host == QLatin1String("localhost"));
}

bool socketTakesMore(int fd)
{
    pollfd p{fd, POLLOUT, 0};
    return fd >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT);
}

// Whether the server still answers. A link quiet for 35 s is asked for an answer, and so is
// one that has not answered what was sent 5 s ago; without an answer within 15 s the link is
// given up (then reconnected and the session resumed, as after any other drop). A dead link
// is thus noticed within a minute; an idle healthy one costs a question and its answer every
// 35 s. The kernel's keep-alive (below) notices a dead link on its own while quiet.
// The 15 s count from when the socket took our last byte, and the answer waits behind what
// the server has not read yet: a server may read its clients at 3,000 B/s (ejabberd's usual
// rate shaper), so a 200 KB voice clip alone takes it over a minute. The stream allows for
// servers down to 2,000 B/s.
constexpr qint64 kAnswerLimitMs = 15000;
// A TLS handshake the server leaves unanswered this long at least is given up, whatever the
// answer limit a test sets: under the sanitizer suite at a load of 30, prosody left handshakes
// silent for over 1.5 s.
constexpr qint64 kShortestHandshakeLimitMs = 5000;
constexpr qint64 kSlowestReaderBytesPerS = 2000;
constexpr int kKeepAliveIdleS = 20;
constexpr int kKeepAliveIntervalS = 5;
constexpr int kKeepAliveProbes = 4;
// A link that has taken none of our bytes and brought none of the server's for this long,
// with bytes of ours still on their way, is dead. Counted by the stream, not the kernel: the
// kernel's own limit on unacknowledged data (TCP_USER_TIMEOUT) also ends a link whose peer
// only reads slowly, a window at a time, and a large body through it would be sent again and
// again and never arrive.
constexpr qint64 kDeadLinkLimitMs = 45000;
// The whole login, from the first byte to the session announced, is given up after this (a
// server that leaves <auth> or the session's setup unanswered would hold the attempt for ever).
constexpr qint64 kLoginLimitMs = 30000;

void logLine(xmpp_log_level_t level, const char *area, const char *msg)
{
    if (level >= XMPP_LEVEL_WARN)
        qCInfo(lcXmpp) << area << msg;
    else
        qCDebug(lcXmpp) << area << msg;
}

void keepAlive(int fd)
{
    const int on = 1;
    const int idle = kKeepAliveIdleS;
    const int interval = kKeepAliveIntervalS;
    const int probes = kKeepAliveProbes;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    // No TCP_USER_TIMEOUT: the stream notices a link that takes nothing itself (see
    // kDeadLinkLimitMs), and the kernel's limit would end one that is only slow.
}

// The library's functions: only called once a context exists, which the library's opening
// precedes (XmppStream::context).
const StropheLibrary &lib()
{
    return *StropheLibrary::open();
}

} // namespace

struct XmppStream::Logger {
    xmpp_log_t log;
};

struct XmppStream::Link {
    XmppStream *stream = nullptr;
    xmpp_conn_t *conn = nullptr;
    bool reachedConnected = false;
    bool authenticated = false;
    // Stream management counts the stanzas written after the server said <enabled/>, the
    // server those read after <enable/>: nothing is sent in between, or the counts part
    // and a stanza the server never had counts as acknowledged.
    bool smEnableSent = false;
    bool smSettled = false;
    // The server asked how many stanzas we have (<r/>): the library has queued its answer,
    // which counts every stanza read so far, beside the queue xmpp_conn_send_queue_len()
    // measures, and writes it at the start of its next run.
    bool answerQueued = false;
    bool announced = false;
    bool resumed = false;  // the server answered <resumed/>
    qint64 resumedH = -1;  // the count it gave there (-1: not read)
    qint64 resumedMs = -1; // when the resumed session was set up
    // The server's count moved past the one it resumed with (a new session: irrelevant).
    bool countMoved = false;
    bool smEnabled = false; // stanzas sent on this connection are counted by the server
    // The stanzas read in this session, as the library counts them for its answers to <r/>:
    // from <enabled/>, or at a resumption from the count the dropped connection reached; each
    // one of a namespace other than stream management's. -1 while not known (before either).
    qint64 handled = -1;
    qint64 handledBefore = -1; // the count of the session this connection resumes
    bool negotiated = false; // the library reported the connection open and logged in, once
    bool resumeAsked = false;     // <resume/> went to the server
    qint64 advertisedLimit = 0;   // the largest stanza the server said it takes (0: not said)
    bool newSessionAtOnce = false; // closed to log in again at once (a resumption refused)
    int runsSinceConnect = 0;
    // The server stopped answering (set here, or by the stream's thread while a run that
    // waits on the server is out, and read by that run's callbacks).
    std::atomic<bool> gaveUp{false};
    // The library closed the socket during a run on its own thread: its notifiers go once the
    // run is back (they belong to the stream's thread).
    bool unwatchDue = false;
    bool certificateRefused = false;
    int fd = -1; // the library's socket, learnt when it is made
    // The socket's counts when last looked at, and what the server had acknowledged when it
    // last said anything (what we wrote since may still wait to be read).
    qint64 seenWritten = -1;
    qint64 seenAcknowledged = -1;
    qint64 acknowledgedWhenHeard = 0;
    bool writeBlocked = false; // the socket took no more at the last run
    QSocketNotifier *readable = nullptr;
    QSocketNotifier *writable = nullptr;
};

struct XmppStreamCallbacks {
    // The library names the connection, not our link, when it makes a socket. Streams run
    // their library on their own threads while they connect: the table is shared by them all.
    static QHash<xmpp_conn_t *, XmppStream::Link *> &links()
    {
        static QHash<xmpp_conn_t *, XmppStream::Link *> byConnection;
        return byConnection;
    }
    static std::mutex &linksMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static XmppStream::Link *linkOf(const xmpp_conn_t *conn)
    {
        std::lock_guard lock(linksMutex());
        return links().value(const_cast<xmpp_conn_t *>(conn));
    }
    static void addLink(XmppStream::Link *link)
    {
        std::lock_guard lock(linksMutex());
        links().insert(link->conn, link);
    }
    static void removeLink(XmppStream::Link *link)
    {
        std::lock_guard lock(linksMutex());
        links().remove(link->conn);
    }

    // The stream inside whose call the library is running on this thread.
    static XmppStream *&running()
    {
        thread_local XmppStream *stream = nullptr;
        return stream;
    }

    static void log(void *userdata, xmpp_log_level_t level, const char *area, const char *msg)
    {
        logLine(level, area, msg);
        static_cast<XmppStream *>(userdata)->onLibraryLog(area, msg);
    }

    static int socketMade(xmpp_conn_t *conn, void *sock)
    {
        const int fd = *static_cast<int *>(sock);
        keepAlive(fd);
        XmppStream::Link *link = linkOf(conn);
        if (link && link->stream)
            link->stream->watchSocket(link, fd);
        return 0;
    }

    static int certificateFailed(const xmpp_tlscert_t *cert, const char *const why)
    {
        // The certificate may not name its connection; the stream whose run is checking it
        // has one connection being opened.
        XmppStream::Link *link = linkOf(lib().xmpp_tlscert_get_conn(cert));
        if (!link && running() && running()->m_link)
            link = running()->m_link;
        qCInfo(lcXmpp) << "refused the chat server's certificate:" << why;
        if (link)
            link->certificateRefused = true;
        return 0;
    }

    static int streamManagement(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
    {
        auto *link = static_cast<XmppStream::Link *>(userdata);
        const char *name = lib().xmpp_stanza_get_name(stanza);
        if (name && !qstrcmp(name, "r"))
            link->answerQueued = true;
        if (name && (!qstrcmp(name, "enabled") || !qstrcmp(name, "failed") || !qstrcmp(name, "resumed")))
            link->smSettled = true;
        if (name && !qstrcmp(name, "enabled") && link->stream && link == link->stream->m_link) {
            link->smEnabled = true;
            link->handled = 0;
            link->stream->smEnabled();
        }
        if (name && !qstrcmp(name, "a") && link->stream && link == link->stream->m_link) {
            bool ok = false;
            const qint64 h = QByteArray(lib().xmpp_stanza_get_attribute(stanza, "h")).toLongLong(&ok);
            if (ok) {
                link->countMoved = link->countMoved || h != link->resumedH;
                link->stream->smCounted(h);
            }
        }
        if (name && !qstrcmp(name, "enabled") && link->stream) {
            // How long the server holds the session after a drop (seconds), when it says.
            bool ok = false;
            const qint64 seconds = QByteArray(lib().xmpp_stanza_get_attribute(stanza, "max")).toLongLong(&ok);
            link->stream->m_resumeWindowMs = ok && seconds > 0 ? seconds * 1000 : -1;
        }
        return 1;
    }

    // One function per stanza kind: libstrophe refuses a second handler with the same
    // function and user data.
    static int message(xmpp_conn_t *c, xmpp_stanza_t *s, void *u) { return stanza(c, s, u); }
    static int presence(xmpp_conn_t *c, xmpp_stanza_t *s, void *u) { return stanza(c, s, u); }
    static int iq(xmpp_conn_t *c, xmpp_stanza_t *s, void *u) { return stanza(c, s, u); }

    static int stanza(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
    {
        auto *link = static_cast<XmppStream::Link *>(userdata);
        if (link->handled >= 0) {
            const char *ns = lib().xmpp_stanza_get_ns(stanza);
            if (ns && qstrcmp(ns, "urn:xmpp:sm:3"))
                ++link->handled;
        }
        if (!link->stream || link != link->stream->m_link)
            return 1;
        char *buffer = nullptr;
        size_t length = 0;
        if (lib().xmpp_stanza_to_text(stanza, &buffer, &length) == XMPP_EOK && buffer) {
            const QString text = QString::fromUtf8(buffer, qsizetype(length));
            lib().xmpp_free(link->stream->m_ctx, buffer);
            XmppStream *s = link->stream;
            s->m_events.push_back([s, text] { s->handleStanzaText(text); });
        }
        return 1;
    }

    static void connection(xmpp_conn_t *, xmpp_conn_event_t event, int error,
                           xmpp_stream_error_t *streamError, void *userdata)
    {
        auto *link = static_cast<XmppStream::Link *>(userdata);
        if (!link->stream)
            return;
        QString text;
        if (streamError && streamError->text)
            text = QString::fromUtf8(streamError->text);
        // A server that will not take a stanza for its size closes the stream with a policy
        // violation (prosody and ejabberd say "XML stanza is too big"; prosody adds
        // <stanza-too-big xmlns='urn:xmpp:errors'/>). Any other policy violation (a rate
        // limit: "Too many unacked stanzas") names no stanza: the link ends, nothing is refused.
        XmppStream::Refusal refusal = XmppStream::Refusal::None;
        if (streamError && streamError->type == XMPP_SE_POLICY_VIOLATION) {
            char *buffer = nullptr;
            size_t length = 0;
            if (streamError->stanza &&
                lib().xmpp_stanza_to_text(streamError->stanza, &buffer, &length) == XMPP_EOK && buffer) {
                if (QByteArray(buffer, qsizetype(length)).contains("stanza-too-big"))
                    refusal = XmppStream::Refusal::Size;
                lib().xmpp_free(link->stream->m_ctx, buffer);
            }
            if (text.contains(QLatin1String("too big"), Qt::CaseInsensitive))
                refusal = XmppStream::Refusal::Size;
        }
        link->stream->onConnectionEvent(link, event == XMPP_CONN_CONNECT, error, text, refusal);
    }
};

XmppStream::XmppStream(QObject *parent) : QObject(parent), m_limits(Limits::scaledTo(kAnswerLimitMs))
{
    m_negotiationTimer.setInterval(kNegotiationPumpMs);
    connect(&m_negotiationTimer, &QTimer::timeout, this, &XmppStream::pump);
    m_livenessTimer.setSingleShot(true);
    connect(&m_livenessTimer, &QTimer::timeout, this, &XmppStream::checkLiveness);
    connect(&m_lentLimit, &QTimer::timeout, this, &XmppStream::onLentRunTooLong);
    m_loginLimit.setSingleShot(true);
    m_loginLimit.setTimerType(Qt::PreciseTimer); // a coarse one may end a login 5% early
    connect(&m_loginLimit, &QTimer::timeout, this, &XmppStream::onLoginTooLong);
    m_clock.start();
}

XmppStream::~XmppStream()
{
    // The library writes with send() and OpenSSL with write(), neither told to keep quiet
    // about a closed connection: every call that may write runs with SIGPIPE held off.
    SigpipeGuard noSigpipe;
    m_delegates.clear();
    reclaimLibrary();
    m_libraryThread.reset();
    // Close the stream properly and write what is queued (an unavailable presence, the
    // closing tag): a socket dropped without them leaves the server keeping the session
    // for resumption, and messages to the account would wait there. One still being opened
    // has no session: its socket is closed first, so that no handshake starts here.
    if (m_link && !lib().xmpp_conn_is_disconnected(m_link->conn)) {
        if (!m_link->negotiated && m_link->fd >= 0)
            ::shutdown(m_link->fd, SHUT_RDWR);
        acknowledgeBeforeClosing(m_link);
        lib().xmpp_disconnect(m_link->conn);
        m_closing.append(m_link);
        m_link = nullptr;
    }
    flush();
    m_events.clear();
    QList<Link *> all = m_closing + m_dead;
    if (m_link)
        all.append(m_link);
    m_link = nullptr;
    m_closing.clear();
    m_dead.clear();
    for (Link *link : all)
        release(link);
    if (m_smState)
        lib().xmpp_free_sm_state(m_smState);
    if (m_ctx)
        lib().xmpp_ctx_free(m_ctx);
    if (m_memory) {
        // What the library kept of its own past its connections' release (see
        // XmppLibraryMemory); more than a login's few bytes would be a connection we lost.
        const XmppLibraryMemory::Leftovers left = m_memory->freeLeftovers();
        if (left.blocks > 0)
            qCDebug(lcXmpp) << "freed what the chat library left behind:" << left.blocks << "blocks,"
                            << left.bytes << "bytes";
    }
}

// The library (and the TLS library under it) is set up at the first connection, not when
// the stream is made at start-up: the first screen does not need it.
_xmpp_ctx_t *XmppStream::context()
{
    if (!m_ctx && StropheLibrary::open()) {
        m_logger.reset(new Logger{{&XmppStreamCallbacks::log, this}});
        m_memory = std::make_unique<XmppLibraryMemory>();
        m_ctx = lib().xmpp_ctx_new(m_memory->allocator(), &m_logger->log);
    }
    return m_ctx;
}

void XmppStream::setAnswerLimitForTests(int answerLimitMs)
{
    m_limits = Limits::scaledTo(answerLimitMs);
}

XmppStream::Limits XmppStream::Limits::scaledTo(qint64 answerMs)
{
    Limits limits;
    limits.answerMs = qMax<qint64>(1, answerMs);
    limits.quietMs = limits.answerMs * 7 / 3;
    limits.unansweredMs = limits.answerMs / 3;
    limits.lookMs = qMax<qint64>(1, limits.answerMs / 15);
    limits.lookupMs = limits.answerMs * 2 / 3;
    limits.handshakeMs = qMax(limits.answerMs, kShortestHandshakeLimitMs);
    limits.deadMs = limits.answerMs * kDeadLinkLimitMs / kAnswerLimitMs;
    limits.loginMs = qMax(limits.answerMs * kLoginLimitMs / kAnswerLimitMs, 2 * kShortestHandshakeLimitMs);
    limits.msPerByte = double(limits.answerMs) / double(kAnswerLimitMs) * 1000.0 / double(kSlowestReaderBytesPerS);
    return limits;
}

void XmppStream::addDelegate(XmppStreamDelegate *delegate)
{
    if (delegate && !m_delegates.contains(delegate))
        m_delegates.append(delegate);
}

void XmppStream::removeDelegate(XmppStreamDelegate *delegate)
{
    m_delegates.removeAll(delegate);
}

bool XmppStream::isSecure() const
{
    if (m_lent)
        return m_lentMirror.secure;
    return m_link && lib().xmpp_conn_is_secured(m_link->conn);
}

QString XmppStream::generateUUID() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void XmppStream::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool XmppStream::connectWithTimeout(int)
{
    if (m_state != State::Disconnected || !m_myJID.isValid() || m_myJID.user().isEmpty() ||
        m_hostName.isEmpty() || m_hostPort <= 0 || m_hostPort > 65535)
        return false;
    if (!context())
        return false;
    forgetExpiredResumption();
    const int attempt = ++m_attempt;
    if (QHostAddress numeric; numeric.setAddress(m_hostName)) {
        m_hostAddress = m_hostName;
        if (!startAttempt(attempt))
            return false;
    } else {
        // The library would look the name up itself, on this thread and without a limit: the
        // address is found on a thread of its own first, and the library given that (it
        // still checks the server's certificate against the account's domain).
        auto *lookup = new XmppHostLookup(m_hostName, int(m_limits.lookupMs), this);
        m_lookup = lookup;
        QObject::connect(lookup, &XmppHostLookup::finished, this,
                         [this, attempt](const QString &address, const QString &error) {
                             onLookupFinished(attempt, address, error);
                         });
        lookup->start();
    }
    m_userDisconnect = false;
    m_wasAuthenticated = false;
    m_boundJID = XmppJID();
    setState(State::Connecting);
    dispatch([this](XmppStreamDelegate *d) { d->xmppStreamWillConnect(this); });
    if (m_link) {
        updateWatches();
        schedulePump();
    }
    return true;
}

bool XmppStream::startAttempt(int attempt)
{
    if (!m_smState)
        return openLink();
    // The library loses the resumption id of a state whose connection attempt fails, so the
    // state only goes with an attempt once the server has been seen answering: a network
    // that is away for a while costs failed questions, not the session.
    auto *probe = new XmppStreamProbe(m_hostAddress, m_hostPort, m_myJID.domain(), this);
    m_probe = probe;
    QObject::connect(probe, &XmppStreamProbe::finished, this,
                     [this, attempt](bool answered, const QString &reason) {
                         onProbeFinished(attempt, answered, reason);
                     });
    probe->start();
    return true;
}

void XmppStream::onLookupFinished(int attempt, const QString &address, const QString &error)
{
    if (XmppHostLookup *lookup = m_lookup; lookup && attempt == m_attempt) {
        m_lookup = nullptr;
        lookup->deleteLater();
    }
    if (m_lent || attempt != m_attempt || m_state != State::Connecting || m_link || m_probe)
        return; // disconnect() or a later attempt came first
    if (!address.isEmpty()) {
        m_hostAddress = address;
        if (startAttempt(attempt)) {
            if (m_link) {
                updateWatches();
                schedulePump();
            }
            return;
        }
    }
    const QString why = address.isEmpty() ? error : QStringLiteral("the connection could not start");
    qCInfo(lcXmpp) << "chat connection ended:" << why;
    setState(State::Disconnected);
    dispatch([this, why](XmppStreamDelegate *d) { d->xmppStreamDidDisconnect(this, why); });
}

void XmppStream::forgetExpiredResumption()
{
    if (!m_smState || m_resumeWindowMs < 0 || m_clock.elapsed() - m_smSavedMs <= m_resumeWindowMs)
        return;
    // The server has ended the session by now; a resumption would only be refused.
    qCInfo(lcXmpp) << "the chat session's resumption window has passed";
    lib().xmpp_free_sm_state(m_smState);
    m_smState = nullptr;
}

void XmppStream::onProbeFinished(int attempt, bool answered, const QString &reason)
{
    if (XmppStreamProbe *probe = m_probe; probe && attempt == m_attempt) {
        m_probe = nullptr;
        probe->deleteLater();
    }
    if (m_lent || attempt != m_attempt || m_state != State::Connecting || m_link)
        return; // disconnect() or a later attempt came first
    if (answered && openLink()) {
        updateWatches();
        schedulePump();
        return;
    }
    const QString why = answered ? QStringLiteral("the connection could not start") : reason;
    qCInfo(lcXmpp) << "chat connection ended:" << why;
    setState(State::Disconnected);
    dispatch([this, why](XmppStreamDelegate *d) { d->xmppStreamDidDisconnect(this, why); });
}

// The library's connection, started; false when it could not start.
bool XmppStream::openLink()
{
    auto *link = new Link;
    link->stream = this;
    link->conn = lib().xmpp_conn_new(m_ctx);
    // The library's log tells how stream management is being set up (see onLibraryLog).
    m_logger->log.handler = &XmppStreamCallbacks::log;
    // xmpp_conn_new leaves the connection's option fields as malloc returned them; stream
    // management's "disabled" among them, so whether the stream asked for it depended on
    // what the heap held before. Setting the options writes every one of them.
    lib().xmpp_conn_set_flags(link->conn, mayGoUnencrypted(m_allowUnencryptedLoopback, m_hostName)
                                              ? 0
                                              : XMPP_CONN_FLAG_MANDATORY_TLS);
    lib().xmpp_conn_set_certfail_handler(link->conn, &XmppStreamCallbacks::certificateFailed);
    XmppStreamCallbacks::addLink(link);
    lib().xmpp_conn_set_sockopt_callback(link->conn, &XmppStreamCallbacks::socketMade);
    const QByteArray jid = m_myJID.full().toUtf8();
    lib().xmpp_conn_set_jid(link->conn, jid.constData());
    // The password arrives with authenticateWithPassword() once the connection is open;
    // until then an empty one makes a forgotten authentication fail instead of crash.
    lib().xmpp_conn_set_pass(link->conn, "");
    if (!m_caFile.isEmpty()) {
        const QByteArray ca = m_caFile.toUtf8();
        lib().xmpp_conn_set_cafile(link->conn, ca.constData());
    }
    if (m_smState) {
        // A reconnection resumes the dropped session (or at least resends what the
        // server had not acknowledged).
        if (lib().xmpp_conn_set_sm_state(link->conn, m_smState) != XMPP_EOK)
            lib().xmpp_free_sm_state(m_smState);
        else
            link->handledBefore = m_smHandled;
        m_smState = nullptr;
    }
    m_smHandled = -1;
    lib().xmpp_handler_add(link->conn, &XmppStreamCallbacks::message, nullptr, "message", nullptr, link);
    lib().xmpp_handler_add(link->conn, &XmppStreamCallbacks::presence, nullptr, "presence", nullptr, link);
    lib().xmpp_handler_add(link->conn, &XmppStreamCallbacks::iq, nullptr, "iq", nullptr, link);
    lib().xmpp_handler_add(link->conn, &XmppStreamCallbacks::streamManagement, "urn:xmpp:sm:3", nullptr,
                           nullptr, link);

    const QByteArray host = m_hostAddress.toUtf8();
    if (lib().xmpp_connect_client(link->conn, host.constData(), static_cast<unsigned short>(m_hostPort),
                                  &XmppStreamCallbacks::connection, link) != XMPP_EOK) {
        release(link);
        return false;
    }
    m_link = link;
    m_loginLimit.start(int(m_limits.loginMs));
    return true;
}

void XmppStream::onLoginTooLong()
{
    // Each step of a login waits on the server (the handshake, <auth>, the binding, stream
    // management); one left unanswered would hold the attempt for ever. The link is shut as
    // a dead one is: the library reports it lost, and the reconnection's back-off follows.
    Link *link = m_lent ? m_lentLink : m_link;
    const int fd = m_lent ? m_lentAbortFd : (m_link ? m_link->fd : -1);
    if (!link || link->announced || link->gaveUp)
        return;
    qCInfo(lcXmpp) << "the chat server did not complete the login within" << m_limits.loginMs << "ms";
    link->gaveUp = true;
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    schedulePump();
}

void XmppStream::loginAgainAtOnce(int attempt)
{
    if (m_userDisconnect || attempt != m_attempt || m_link || m_lent || m_state == State::Disconnected)
        return;
    if (openLink()) {
        // The delegates gave the password for this attempt already.
        lib().xmpp_conn_set_pass(m_link->conn, m_password.constData());
        updateWatches();
        schedulePump();
        return;
    }
    const QString why = QStringLiteral("the connection could not start");
    qCInfo(lcXmpp) << "chat connection ended:" << why;
    setState(State::Disconnected);
    dispatch([this, why](XmppStreamDelegate *d) { d->xmppStreamDidDisconnect(this, why); });
}

bool XmppStream::authenticateWithPassword(const QString &password)
{
    if (m_state != State::Connected)
        return false;
    const QByteArray pass = password.toUtf8();
    m_password = pass; // a resumption refused without a reason logs in again at once
    if (m_lent) {
        m_pendingPassword = pass;
        m_passwordPending = true;
        return true;
    }
    if (!m_link)
        return false;
    lib().xmpp_conn_set_pass(m_link->conn, pass.constData());
    return true;
}

void XmppStream::disconnect()
{
    reclaimLibrary();
    if (m_lookup && !m_probe && !m_link) {
        // Still looking the name up: its answer is dropped with it.
        m_lookup->deleteLater();
        m_lookup = nullptr;
    } else if (m_probe && !m_link) {
        // Still asking whether the server answers: nothing to close but the question. The
        // state to resume with stays for the next connection.
        m_probe->deleteLater();
        m_probe = nullptr;
    } else if (m_link) {
        Link *link = m_link;
        m_link = nullptr;
        if (lib().xmpp_conn_is_disconnected(link->conn)) {
            m_dead.append(link);
        } else {
            // A connection still being opened has no session to close properly: its socket
            // is closed at once, so the library can begin no handshake with the server while
            // it closes (on this thread).
            if (!link->negotiated && link->fd >= 0)
                ::shutdown(link->fd, SHUT_RDWR);
            SigpipeGuard noSigpipe;
            acknowledgeBeforeClosing(link);
            lib().xmpp_disconnect(link->conn);
            m_closing.append(link);
        }
    } else if (m_state == State::Disconnected) {
        return;
    }
    // (Otherwise the connection ended in a run taken back just now; its report is not given.)
    // What the server's refusals taught holds for this run of logins only: the next may be
    // to a server set up otherwise.
    m_refusedSize = 0;
    m_takenSize = 0;
    m_cutWhileWriting.clear();
    m_userDisconnect = true;
    setState(State::Disconnected);
    flush();
    QPointer<XmppStream> self(this);
    m_events.push_back([self] {
        if (self)
            self->dispatch([s = self.data()](XmppStreamDelegate *d) {
                d->xmppStreamDidDisconnect(s, QString());
            });
    });
    schedulePump();
}

void XmppStream::acknowledgeBeforeClosing(Link *link)
{
    // The server asks for our count now and then; what came after its last question is
    // unacknowledged when the stream closes, and a server may hand it again to the account's
    // next session (ejabberd does), where it arrives a second time. So the count goes before
    // the closing tag, but only when it covers nothing unfiled: every stanza read has been
    // handed to the delegates and their keeping has answered. Otherwise the server keeps
    // what it counts as unacknowledged: a second copy, never a loss.
    if (!link->negotiated || link->handled < 0 || link->fd < 0)
        return;
    if (!m_events.empty() || m_deliveredUnkept || m_writeHolds > 0)
        return;
    const QByteArray answer =
        "<a xmlns='urn:xmpp:sm:3' h='" + QByteArray::number(link->handled) + "'/>";
    lib().xmpp_send_raw(link->conn, answer.constData(), size_t(answer.size()));
}

void XmppStream::disconnectAfterSending()
{
    // libstrophe writes the queued stanzas before the closing tag.
    disconnect();
}

void XmppStream::dropWithoutAcknowledging()
{
    reclaimLibrary();
    if (!m_link && m_smState) {
        // Dropped already: the saved counts include what could not be kept, so a resumption
        // would tell the server it arrived. A fresh session has it sent again.
        lib().xmpp_free_sm_state(m_smState);
        m_smState = nullptr;
    }
    if (!m_link || m_link->fd < 0)
        return;
    // The library finds the socket shut at its next run, before it writes anything, and
    // reports the connection lost; a link that never counts as authenticated leaves no
    // resumption state behind.
    ::shutdown(m_link->fd, SHUT_RDWR);
    m_link->authenticated = false;
    m_link->reachedConnected = false;
    schedulePump();
}

bool XmppStream::sendElement(XmlElement element)
{
    if (m_lent || m_state != State::Authenticated || !m_link || element.isNull())
        return false;
    const std::optional<Prepared> stanza = prepare(std::move(element));
    return stanza && sendPrepared(*stanza);
}

std::optional<XmppStream::Prepared> XmppStream::prepare(XmlElement element)
{
    if (element.isNull())
        return std::nullopt;
    const QString name = element.name();
    if ((name == QLatin1String("message") || name == QLatin1String("iq")) &&
        element.attribute(QStringLiteral("id")).isEmpty())
        element.setAttribute(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (name == QLatin1String("message")) {
        const QString body = element.childText(QStringLiteral("body"));
        if (body.size() > kMaximumBodyLength)
            return std::nullopt;
    }
    if (element.xmlns().isEmpty())
        element.setXmlns(QStringLiteral("jabber:client"));
    // The text goes to the library as it is, unparsed: what XML cannot carry would end the
    // stream at the server, so it is refused here.
    const QString text = element.toString();
    if (!XmlCharacters::canCarry(text))
        return std::nullopt;
    return Prepared{std::move(element), text.toUtf8()};
}

bool XmppStream::sendPrepared(const Prepared &stanza)
{
    if (m_lent || m_state != State::Authenticated || !m_link || stanza.element.isNull() || stanza.text.isEmpty())
        return false;
    if (exceedsStanzaLimit(stanza.text.size())) {
        qCInfo(lcXmpp) << "did not send a stanza of" << stanza.text.size() << "bytes: the server takes at most"
                       << stanzaSizeLimit();
        return false;
    }
    // Handed to the library as text: it queues a copy, counts it for stream management as it
    // counts a stanza it wrote out itself, and asks the server for its count after it.
    const bool counted = m_link->smEnabled && m_smNumbered;
    if (counted)
        m_unacknowledged.push_back({m_smNext++, stanza.text, stanza.element.attribute(QStringLiteral("id")),
                                    stanza.element.name() == QLatin1String("message")});
    if (counted && m_unhanded > 0)
        ++m_unhanded; // behind what still goes again after the resumption
    else
        lib().xmpp_send_raw(m_link->conn, stanza.text.constData(), size_t(stanza.text.size()));
    m_lastSentMs = m_clock.elapsed();
    const QString name = stanza.element.name();
    if (name == QLatin1String("message")) {
        dispatch([this, element = stanza.element](XmppStreamDelegate *d) {
            d->xmppStreamDidSendMessage(this, element);
        });
    } else if (name == QLatin1String("presence")) {
        dispatch([this, element = stanza.element](XmppStreamDelegate *d) {
            d->xmppStreamDidSendPresence(this, element);
        });
    }
    schedulePump();
    return true;
}

void XmppStream::injectElement(const QString &xml)
{
    handleStanzaText(xml);
    keepDelivered();
}

void XmppStream::handleStanzaText(const QString &xml)
{
    // Anything larger than the largest legitimate body plus its envelope is refused
    // before it is parsed.
    if (xml.size() > kMaximumBodyLength + 64 * 1024) {
        qCInfo(lcXmpp) << "refused an oversized stanza of" << xml.size() << "characters";
        return;
    }
    const auto element = XmlElement::parse(xml, (kMaximumBodyLength + 64 * 1024) * 4);
    if (!element) {
        qCInfo(lcXmpp) << "ignored a stanza that is not well-formed";
        return;
    }
    deliver(*element);
}

void XmppStream::deliver(const XmlElement &stanza)
{
    const QString name = stanza.name();
    m_deliveredUnkept = true;
    if (name == QLatin1String("message")) {
        if (stanza.childText(QStringLiteral("body")).size() > kMaximumBodyLength) {
            qCInfo(lcXmpp) << "refused a message with an oversized body";
            return;
        }
        dispatch([this, stanza](XmppStreamDelegate *d) {
            d->xmppStreamDidReceiveMessage(this, stanza);
        });
    } else if (name == QLatin1String("presence")) {
        dispatch([this, stanza](XmppStreamDelegate *d) {
            d->xmppStreamDidReceivePresence(this, stanza);
        });
    } else if (name == QLatin1String("iq")) {
        bool handled = false;
        QPointer<XmppStream> self(this);
        const QList<XmppStreamDelegate *> delegates = m_delegates;
        for (XmppStreamDelegate *d : delegates) {
            if (!self)
                return;
            if (m_delegates.contains(d) && d->xmppStreamDidReceiveIQ(this, stanza))
                handled = true;
        }
        const QString type = stanza.attribute(QStringLiteral("type"));
        if (self && !handled && (type == QLatin1String("get") || type == QLatin1String("set"))) {
            XmlElement error(QStringLiteral("iq"));
            error.setAttribute(QStringLiteral("type"), QStringLiteral("error"));
            if (stanza.hasAttribute(QStringLiteral("from")))
                error.setAttribute(QStringLiteral("to"), stanza.attribute(QStringLiteral("from")));
            error.setAttribute(QStringLiteral("id"), stanza.attribute(QStringLiteral("id")));
            XmlElement e(QStringLiteral("error"));
            e.setAttribute(QStringLiteral("type"), QStringLiteral("cancel"));
            e.addChild(XmlElement(QStringLiteral("service-unavailable"),
                                  QStringLiteral("urn:ietf:params:xml:ns:xmpp-stanzas")));
            error.addChild(e);
            sendElement(error);
        }
    }
}

void XmppStream::dispatch(const std::function<void(XmppStreamDelegate *)> &call)
{
    QPointer<XmppStream> self(this);
    const QList<XmppStreamDelegate *> delegates = m_delegates;
    for (XmppStreamDelegate *d : delegates) {
        if (!self)
            return;
        if (m_delegates.contains(d))
            call(d);
    }
}

void XmppStream::onConnectionEvent(Link *link, bool connected, int error, const QString &streamError,
                                   Refusal refusal)
{
    if (!connected) {
        // The library has closed the socket: its number may come back at once.
        if (QThread::currentThread() == thread()) {
            unwatch(link);
        } else {
            link->fd = -1;
            link->unwatchDue = true;
        }
    }
    if (link != m_link) {
        // A connection closing after disconnect() has finished.
        if (m_closing.removeAll(link) > 0)
            m_dead.append(link);
        return;
    }
    if (connected) {
        // Announced once stream management has settled (announceWhenSettled).
        link->authenticated = true;
        link->negotiated = true;
        if (link->resumed) {
            // The server held the session: a link lost while writing was the link's doing.
            m_cutWhileWriting.clear();
            link->resumedMs = m_clock.elapsed();
            resendUnacknowledged(link);
        } else {
            // Told before the session is announced: nothing sends it again in the new one.
            tellRefused(refusedByLostSession(link));
            m_stuckResumptions = 0;
            smEnabled(); // a new session, whether or not the server counts it
        }
        return;
    }
    // The connection dropped or failed: keep what stream management needs to resume. A
    // connection that failed before it was authenticated keeps nothing: the library dropped
    // the resumption id of the state it was given, and its counts belong to no session now.
    const bool negotiating = link->reachedConnected && !link->authenticated;
    if (link->authenticated && refusal == Refusal::None && streamError.isEmpty() && error != 0 && !link->gaveUp)
        noteCutWhileWriting();
    // What the server refused for good is not sent again, on a resumption or by anyone.
    const std::optional<Unacknowledged> refused =
        link->authenticated && refusal != Refusal::None ? takeRefused() : std::nullopt;
    if (link->authenticated && link->resumed && link->countMoved) {
        m_stuckResumptions = 0;
    } else if (link->authenticated && link->resumed && !m_unacknowledged.empty() && link->gaveUp) {
        // Given up (no answer, or no count) with the server counting nothing of what went
        // again since it resumed the session.
        ++m_stuckResumptions;
    }
    if (link->authenticated) {
        if (xmpp_sm_state_t *sm = lib().xmpp_conn_get_sm_state(link->conn)) {
            if (m_smState)
                lib().xmpp_free_sm_state(m_smState);
            m_smState = sm;
            m_smSavedMs = m_clock.elapsed();
            m_smHandled = link->handled;
        }
    }
    if (m_stuckResumptions >= kStuckResumptionsToGiveUp && m_smState) {
        // A session the server resumes and then takes nothing in would be resumed for ever:
        // the next login starts a new one (what the server may have of ours is asked for first
        // by whoever sends again, so nothing doubles).
        qCInfo(lcXmpp) << "the server counted nothing in" << m_stuckResumptions
                       << "resumed sessions in a row: giving the session up for a new one";
        lib().xmpp_free_sm_state(m_smState);
        m_smState = nullptr;
        m_stuckResumptions = 0;
    }
    m_link = nullptr;
    m_dead.append(link);
    if (link->newSessionAtOnce && !link->gaveUp) {
        // Not a failure: the attempt goes on with a new link, and nobody is told of a drop.
        tellRefused(refusedByLostSession(link));
        m_events.push_back([this, attempt = m_attempt] { loginAgainAtOnce(attempt); });
        return;
    }
    QString reason = streamError;
    // Remembered through later failures of other kinds, until a login succeeds.
    if (link->certificateRefused)
        m_certificateRefused = true;
    if (link->gaveUp)
        reason = QStringLiteral("the server stopped answering");
    else if (link->certificateRefused)
        reason = QStringLiteral("the server's certificate is not trusted");
    else if (reason.isEmpty())
        reason = error ? QStringLiteral("connection error %1").arg(error)
                       : QStringLiteral("connection closed");
    qCInfo(lcXmpp) << "chat connection ended:" << reason;
    m_events.push_back([this, negotiating, reason, refused, attempt = m_attempt] {
        // What arrived before the drop is counted in the state that resumes the session:
        // kept before anyone may connect again.
        QPointer<XmppStream> self(this);
        keepDelivered();
        if (!self)
            return;
        // Told before the drop, so that nothing sends it again when the drop is handled.
        if (refused) {
            dispatch([this, id = refused->id](XmppStreamDelegate *d) { d->xmppStreamDidRefuseStanza(this, id, kStanzaTooBig); });
            if (!self)
                return;
        }
        // A disconnect() that took the library back from the run that ended the connection
        // has told the delegates already; a later attempt is not this one.
        if (m_userDisconnect || attempt != m_attempt)
            return;
        setState(State::Disconnected);
        if (negotiating)
            dispatch([this, reason](XmppStreamDelegate *d) {
                d->xmppStreamDidNotAuthenticate(this, reason);
            });
        if (self)
            dispatch([this, reason](XmppStreamDelegate *d) {
                d->xmppStreamDidDisconnect(this, reason);
            });
    });
}

void XmppStream::flush()
{
    // Writes the queued data now (the sockets do not block); events that arrive meanwhile
    // are queued for the next pump.
    if (m_inPump || m_lent || m_closing.isEmpty())
        return;
    keepDelivered();
    if (m_writeHolds > 0)
        return; // written by the pump that follows the release
    if (m_link)
        m_link->answerQueued = false;
    m_inPump = true;
    SigpipeGuard noSigpipe;
    for (int i = 0; i < 2; ++i)
        lib().xmpp_run_once(m_ctx, 0);
    m_inPump = false;
}

void XmppStream::schedulePump()
{
    // One queued pump serves every request made before it runs: a thousand stanzas sent at
    // once ask for one, not a thousand.
    if (m_pumpQueued)
        return;
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pumpQueued = false;
            pump();
        },
        Qt::QueuedConnection);
}

void XmppStream::pump()
{
    if (m_inPump || m_lent)
        return;
    if (negotiating()) {
        lendRun();
        return;
    }
    QPointer<XmppStream> self(this);
    bool cut = false;
    int quietRuns = 0;
    QElapsedTimer spent;
    spent.start();
    for (int run = 0; m_ctx && (m_link || !m_closing.isEmpty()); ++run) {
        // Only a pump that is still reading or writing is cut for time: its quiet runs to the
        // end are cheap, and cutting them would pump again and again on a loaded machine.
        // A connection opened meanwhile (a delegate connected again) runs on the library's
        // thread: the pump that follows lends it.
        if (run == kMostRunsPerPump || (quietRuns == 0 && run > 0 && spent.elapsed() >= kMostPumpMs) ||
            negotiating()) {
            cut = true;
            break;
        }
        const int fd = m_link ? m_link->fd : -1;
        const bool waiting = bytesWaiting(fd) > 0;
        if (m_link)
            m_link->writeBlocked = !socketTakesMore(fd);
        handOverSlice();
        if (m_deliveredUnkept && libraryWillWrite()) {
            keepDelivered();
            if (!self)
                return;
        }
        // A commit still under way: the library runs again once it answered.
        if (writesHeld())
            break;
        const SocketCounts before = socketCounts(fd);
        runLibraryOnce();
        const bool active = accountForRun(waiting, fd, before.written);
        if (!self)
            return;
        quietRuns = active ? 0 : quietRuns + 1;
        if (quietRuns >= kQuietRunsToStop)
            break;
    }
    drainEvents();
    if (!self)
        return;
    keepDelivered();
    if (!self)
        return;
    updateWatches();
    armLiveness();
    // What a resumption sends again and the library has room for goes at the next turn;
    // with its queue full, the socket's readiness for writing brings the pump back.
    if (cut || mayHandOverMore())
        schedulePump();
}

void XmppStream::runLibraryOnce()
{
    m_inPump = true;
    XmppStreamCallbacks::running() = this;
    // The run writes first, the answer to an earlier <r/> among it; what it reads may queue
    // another. While a delegate's keeping holds the writes, no run starts with one queued.
    if (m_link)
        m_link->answerQueued = false;
    {
        SigpipeGuard noSigpipe;
        lib().xmpp_run_once(m_ctx, 0);
    }
    XmppStreamCallbacks::running() = nullptr;
    afterRun();
    m_inPump = false;
}

void XmppStream::afterRun()
{
    m_inPump = true;
    if (m_link && !m_link->reachedConnected && m_state != State::Disconnected &&
        lib().xmpp_conn_is_connected(m_link->conn)) {
        m_link->reachedConnected = true;
        // Delegates give the password now, before the server's features arrive (which
        // takes at least one more library call). A link that logs in again at once within
        // the same attempt has it already.
        if (m_state == State::Connecting) {
            setState(State::Connected);
            dispatch([this](XmppStreamDelegate *d) { d->xmppStreamDidConnect(this); });
        }
    }
    announceWhenSettled();
    m_inPump = false;
}

bool XmppStream::negotiating() const
{
    return m_ctx && m_link && !m_link->negotiated;
}

void XmppStream::lendRun()
{
    QPointer<XmppStream> self(this);
    if (m_deliveredUnkept && libraryWillWrite()) {
        keepDelivered();
        if (!self)
            return;
        if (m_lent || !negotiating()) {
            schedulePump(); // a delegate changed the connection meanwhile
            return;
        }
    }
    if (writesHeld()) {
        updateWatches(); // a commit still under way: the release pumps again
        return;
    }
    if (!m_libraryThread)
        m_libraryThread = std::make_unique<XmppLibraryThread>();
    Link *link = m_link;
    m_lentMirror = {qsizetype(m_unacknowledged.size()), m_certificateRefused,
                    lib().xmpp_conn_is_secured(link->conn) != 0};
    // The run reads and writes the sockets itself: nothing here answers their readiness
    // until it is back.
    const QList<Link *> live = QList<Link *>(m_closing) << link;
    for (Link *l : live) {
        for (QSocketNotifier *notifier : {l->readable, l->writable}) {
            if (notifier)
                notifier->setEnabled(false);
        }
    }
    m_lentWaiting = bytesWaiting(link->fd) > 0;
    link->writeBlocked = !socketTakesMore(link->fd);
    const SocketCounts before = socketCounts(link->fd);
    m_lentWrittenBefore = before.written;
    m_lentSeenReceived = before.received;
    m_lentSeenWritten = before.written;
    m_lentLink = link;
    m_lentAbortFd = link->fd >= 0 ? ::fcntl(link->fd, F_DUPFD_CLOEXEC, 0) : -1;
    link->answerQueued = false;
    const quint64 serial = ++m_lentSerial;
    m_lent = true;
    m_lentProgressMs = m_clock.elapsed();
    m_lentLimit.start(int(m_limits.lookMs));
    xmpp_ctx_t *ctx = m_ctx;
    m_libraryThread->run(
        [this, ctx] {
            XmppStreamCallbacks::running() = this;
            SigpipeGuard noSigpipe;
            lib().xmpp_run_once(ctx, 0);
            XmppStreamCallbacks::running() = nullptr;
        },
        this, [this, serial] { onLentRunReturned(serial); });
}

void XmppStream::finishLending()
{
    m_lent = false;
    m_lentLimit.stop();
    if (m_lentAbortFd >= 0)
        ::close(m_lentAbortFd);
    m_lentAbortFd = -1;
    m_lentLink = nullptr;
    // A password given while the run was out: the library has it before its next run.
    if (std::exchange(m_passwordPending, false) && m_link)
        lib().xmpp_conn_set_pass(m_link->conn, m_pendingPassword.constData());
    m_pendingPassword.clear();
    QList<Link *> all = m_closing + m_dead;
    if (m_link)
        all.append(m_link);
    for (Link *link : std::as_const(all)) {
        if (std::exchange(link->unwatchDue, false))
            unwatch(link);
    }
}

void XmppStream::onLentRunReturned(quint64 serial)
{
    if (!m_lent || serial != m_lentSerial)
        return; // taken back before: the pump that followed handles what it left
    const int lentFd = m_lentAbortFd;
    finishLending();
    QPointer<XmppStream> self(this);
    afterRun();
    if (!self)
        return;
    const bool active = accountForRun(m_lentWaiting, lentFd, m_lentWrittenBefore);
    if (!self)
        return;
    m_lentQuietRuns = active ? 0 : m_lentQuietRuns + 1;
    keepDelivered();
    if (!self)
        return;
    if (m_lentQuietRuns < kQuietRunsToStop && (m_link || !m_closing.isEmpty())) {
        schedulePump();
        return;
    }
    m_lentQuietRuns = 0;
    updateWatches();
    armLiveness();
}

void XmppStream::reclaimLibrary()
{
    if (!m_lent)
        return;
    // Only a link still being opened is lent, and it has no session to close properly.
    if (m_lentAbortFd >= 0)
        ::shutdown(m_lentAbortFd, SHUT_RDWR);
    m_libraryThread->waitUntilReturned();
    finishLending();
    m_lentQuietRuns = 0;
    schedulePump(); // what the run left queued is handled there
}

void XmppStream::onLentRunTooLong()
{
    if (!m_lent)
        return;
    // The TLS handshake waits inside one run until the server answers; one that never does
    // would hold the connection for ever. A run that is only slow (a busy machine) is let
    // be: the limit counts from when bytes last went either way, and the server's bytes
    // waiting to be read count as going.
    const SocketCounts now = socketCounts(m_lentAbortFd);
    if (now.written >= 0 && (bytesWaiting(m_lentAbortFd) > 0 || now.received != m_lentSeenReceived ||
                             now.written != m_lentSeenWritten)) {
        m_lentSeenReceived = now.received;
        m_lentSeenWritten = now.written;
        m_lentProgressMs = m_clock.elapsed();
    }
    if (m_lentLink->gaveUp || m_clock.elapsed() - m_lentProgressMs < m_limits.handshakeMs)
        return;
    // Its socket closed, the run ends at once and the library reports the connection lost:
    // the reconnection's back-off follows.
    qCInfo(lcXmpp) << "the chat server left the connection's opening unanswered for" << m_limits.handshakeMs
                   << "ms";
    m_lentLink->gaveUp = true;
    if (m_lentAbortFd >= 0)
        ::shutdown(m_lentAbortFd, SHUT_RDWR);
}

bool XmppStream::accountForRun(bool waiting, int fd, qint64 writtenBefore)
{
    QPointer<XmppStream> self(this);
    const SocketCounts after = socketCounts(m_link ? m_link->fd : -1);
    // Unmeasurable counts as written: the pump then goes on to its limit and comes back.
    const bool wrote = fd >= 0 && (writtenBefore < 0 || after.written != writtenBefore);
    // What a run delivered is handled before the next run writes the acknowledgement the
    // library queued for it: a stanza is kept before the server forgets it.
    const bool delivered = !m_events.empty();
    drainEvents();
    if (!self)
        return false;
    if (waiting || delivered) {
        m_lastHeardMs = m_clock.elapsed();
        if (m_link && after.acknowledged >= 0)
            m_link->acknowledgedWhenHeard = after.acknowledged;
    }
    noteTaken(after.written, after.acknowledged);
    return waiting || delivered || wrote;
}

void XmppStream::announceWhenSettled()
{
    Link *link = m_link;
    if (!link || !link->authenticated || link->announced)
        return;
    // The run that authenticated queued <enable/> if the server offers stream management;
    // the next one writes it.
    if (++link->runsSinceConnect < 2 || (link->smEnableSent && !link->smSettled))
        return;
    link->announced = true;
    // Once the session is settled the log is read no more. The library formats every line,
    // each stanza sent or received in full among them (a 2 MB body twice over), before it
    // hands it over: unless someone reads the lines, it is given no one to hand them to.
    if (!lcXmpp().isDebugEnabled())
        m_logger->log.handler = nullptr;
    m_events.push_back([this, link] {
        if (link != m_link)
            return;
        if (const char *bound = lib().xmpp_conn_get_bound_jid(link->conn))
            m_boundJID = XmppJID::jidWithString(QString::fromUtf8(bound));
        m_wasAuthenticated = true;
        m_resumed = link->resumed;
        if (link->advertisedLimit > 0)
            m_advertisedLimit = qsizetype(link->advertisedLimit);
        m_certificateRefused = false;
        m_lastHeardMs = m_clock.elapsed();
        m_lastSentMs = -1;
        m_probeSentMs = -1;
        setState(State::Authenticated);
        dispatch([this](XmppStreamDelegate *d) { d->xmppStreamDidAuthenticate(this); });
    });
}

void XmppStream::onLibraryLog(const char *area, const char *message)
{
    // <resumed/> comes before the connection counts as authenticated, when the library runs
    // no handler of ours yet.
    if (m_link && !m_link->authenticated && !qstrncmp(message, "RECV: <resumed", 14)) {
        m_link->resumed = true;
        // The library goes on counting from where the dropped connection stood.
        m_link->handled = m_link->handledBefore;
        // How many stanzas of the session the server has: the rest go again.
        static const QRegularExpression count(QStringLiteral("\\sh=[\"'](\\d+)[\"']"));
        const QRegularExpressionMatch match = count.match(QString::fromUtf8(message));
        if (match.hasMatch())
            m_link->resumedH = match.captured(1).toLongLong();
    }
    if (m_link && !qstrncmp(message, "RECV: <stream:features", 22) && std::strstr(message, "urn:xmpp:stream-limits:0")) {
        // The largest stanza the server takes, when it says (XEP-0478).
        static const QRegularExpression maxBytes(QStringLiteral("<max-bytes>\\s*(\\d+)\\s*</max-bytes>"));
        const QRegularExpressionMatch match = maxBytes.match(QString::fromUtf8(message));
        if (match.hasMatch())
            m_link->advertisedLimit = match.captured(1).toLongLong();
    }
    if (m_link && !m_link->authenticated && !qstrncmp(message, "SENT: <resume", 13))
        m_link->resumeAsked = true;
    if (m_link && m_link->resumeAsked && !m_link->authenticated && !qstrncmp(message, "RECV: <failed", 13)) {
        // A refused resumption. The library binds a new session only when the refusal names
        // item-not-found or feature-not-implemented; a bare <failed/> (which the protocol
        // allows) or another reason leaves it waiting for ever. Such a link is closed here and
        // a new one logs in at once, with no session to resume: a new session, as the
        // library would have bound.
        const QByteArray text(message);
        if (!text.contains("item-not-found") && !text.contains("feature-not-implemented") && m_link->fd >= 0) {
            qCInfo(lcXmpp) << "the server refused to resume the session without a reason the library knows:"
                           << "logging in to a new session";
            m_link->newSessionAtOnce = true;
            ::shutdown(m_link->fd, SHUT_RDWR);
        }
    }
    if (!m_link || !m_link->authenticated || m_link->announced)
        return;
    if (!qstrcmp(area, "conn") && !qstrncmp(message, "SENT: <enable", 13))
        m_link->smEnableSent = true;
    else if (!qstrncmp(message, "RECV: <enabled", 14) || !qstrncmp(message, "RECV: <failed", 13))
        m_link->smSettled = true;
}

void XmppStream::checkLiveness()
{
    if (m_lent || m_state != State::Authenticated || !m_link)
        return;
    const SocketCounts counts = socketCounts(m_link->fd);
    noteTaken(counts.written, counts.acknowledged);
    const qint64 now = m_clock.elapsed();
    if (m_probeSentMs >= 0 && m_lastHeardMs > m_probeSentMs)
        m_probeSentMs = -1;
    if (const qint64 still = now - lastMovedMs(); bytesOnTheirWay() && still >= deadLinkDueMs()) {
        // However slowly a server reads, the socket's queue shrinks now and then; this one has
        // not for the whole limit, and nothing came from the server meanwhile.
        qCInfo(lcXmpp) << "the link took none of our bytes and brought nothing for" << still << "ms";
        m_link->gaveUp = true;
        ::shutdown(m_link->fd, SHUT_RDWR);
        schedulePump();
        return;
    }
    if (countStuck() && now >= stuckCountDueMs()) {
        qCInfo(lcXmpp) << "the resumed session's count did not move for" << (now - m_link->resumedMs) << "ms";
        m_link->gaveUp = true;
        ::shutdown(m_link->fd, SHUT_RDWR);
        schedulePump();
        return;
    }
    if (m_probeSentMs >= 0 && now >= answerDueMs()) {
        // Closing our side makes the library see the connection end as it sees any drop.
        qCInfo(lcXmpp) << "no answer from the chat server for" << (now - qMax(m_probeSentMs, m_takenMs))
                       << "ms after it took our last byte";
        m_link->gaveUp = true;
        ::shutdown(m_link->fd, SHUT_RDWR);
        schedulePump();
        return;
    }
    const bool quiet = now - m_lastHeardMs >= m_limits.quietMs;
    const bool unanswered = m_lastSentMs > m_lastHeardMs && now - m_lastSentMs >= m_limits.unansweredMs;
    if (m_probeSentMs < 0 && (quiet || unanswered)) {
        XmlElement ping(QStringLiteral("iq"));
        ping.setAttribute(QStringLiteral("type"), QStringLiteral("get"));
        ping.setAttribute(QStringLiteral("to"), m_myJID.domain());
        ping.addChild(XmlElement(QStringLiteral("ping"), QStringLiteral("urn:xmpp:ping")));
        if (sendElement(ping))
            m_probeSentMs = m_clock.elapsed();
    }
    armLiveness();
}

void XmppStream::armLiveness()
{
    if (m_lent)
        return; // armed when the run is back
    if (m_state != State::Authenticated || !m_link) {
        m_livenessTimer.stop();
        return;
    }
    qint64 due = 0;
    if (m_probeSentMs >= 0) {
        due = answerDueMs();
        // Bytes still on their way: looked at again soon, to see when the server takes them.
        if (m_link->seenWritten > m_link->seenAcknowledged)
            due = qMin(due, m_clock.elapsed() + m_limits.lookMs);
    } else {
        due = m_lastHeardMs + m_limits.quietMs;
        if (m_lastSentMs > m_lastHeardMs)
            due = qMin(due, m_lastSentMs + m_limits.unansweredMs);
    }
    if (countStuck())
        due = qMin(due, stuckCountDueMs());
    if (bytesOnTheirWay()) {
        // Looked at now and then, to see the socket take them (or stop taking them).
        due = qMin(due, lastMovedMs() + deadLinkDueMs());
        due = qMin(due, m_clock.elapsed() + m_limits.lookMs);
    }
    const qint64 wait = qMax<qint64>(0, due - m_clock.elapsed());
    if (!m_livenessTimer.isActive() || m_livenessTimer.remainingTime() != int(wait))
        m_livenessTimer.start(int(wait));
}

void XmppStream::noteTaken(qint64 written, qint64 acknowledged)
{
    Link *link = m_link;
    if (!link || written < 0)
        return;
    if (written > link->seenWritten || acknowledged > link->seenAcknowledged)
        m_takenMs = m_clock.elapsed();
    link->seenWritten = written;
    link->seenAcknowledged = acknowledged;
}

bool XmppStream::bytesOnTheirWay() const
{
    return m_link && m_link->seenWritten > m_link->seenAcknowledged;
}

qint64 XmppStream::lastMovedMs() const
{
    return qMax(m_takenMs, m_lastHeardMs);
}

qint64 XmppStream::deadLinkDueMs() const
{
    // The socket is looked at every lookMs: a link seen still has been still up to that much
    // longer, and is given up within the limit of its last movement.
    return qMax<qint64>(1, m_limits.deadMs - m_limits.lookMs);
}

bool XmppStream::countStuck() const
{
    return m_link && m_link->resumed && !m_link->countMoved && !m_unacknowledged.empty();
}

qint64 XmppStream::stuckCountDueMs() const
{
    // As for an answer, the server may still be reading what it has not read of ours.
    const qint64 behind = qMax<qint64>(0, m_link->seenWritten - m_link->acknowledgedWhenHeard);
    return qMax(m_link->resumedMs, m_takenMs) + m_limits.deadMs + qint64(double(behind) * m_limits.msPerByte);
}

qint64 XmppStream::answerDueMs() const
{
    // The server reads what it has not read of ours before it answers: at the slowest rate we
    // serve, that takes this long more.
    const qint64 behind = m_link ? qMax<qint64>(0, m_link->seenWritten - m_link->acknowledgedWhenHeard) : 0;
    return qMax(m_probeSentMs, m_takenMs) + m_limits.answerMs + qint64(double(behind) * m_limits.msPerByte);
}

void XmppStream::drainEvents()
{
    QPointer<XmppStream> self(this);
    while (self && !m_events.empty()) {
        auto event = std::move(m_events.front());
        m_events.pop_front();
        event();
    }
    if (!self)
        return;
    const QList<Link *> dead = m_dead;
    m_dead.clear();
    for (Link *link : dead)
        release(link);
}

void XmppStream::keepDelivered()
{
    if (!std::exchange(m_deliveredUnkept, false))
        return;
    dispatch([this](XmppStreamDelegate *d) { d->xmppStreamWillAcknowledge(this); });
}

void XmppStream::smEnabled()
{
    // A new session: the server counts from 0, and nothing of an earlier one goes again.
    m_unacknowledged.clear();
    m_unhanded = 0;
    m_smNext = 0;
    m_smNumbered = true;
}

void XmppStream::smCounted(qint64 h)
{
    // The count is 32 bits wide and wraps.
    while (!m_unacknowledged.empty() &&
           quint32(quint32(h) - quint32(m_unacknowledged.front().number)) - 1u < 0x7fffffffu) {
        const Unacknowledged &taken = m_unacknowledged.front();
        if (taken.id == m_cutWhileWriting)
            m_cutWhileWriting.clear(); // the server took it: the drop was the link's
        m_takenSize = qMax(m_takenSize, taken.text.size());
        m_unacknowledged.pop_front();
    }
    // A server that took a stanza as large as one it refused has a larger limit now.
    if (m_refusedSize > 0 && m_takenSize >= m_refusedSize)
        m_refusedSize = 0;
    m_unhanded = qMin(m_unhanded, qsizetype(m_unacknowledged.size()));
}

void XmppStream::resendUnacknowledged(Link *link)
{
    link->smEnabled = true;
    if (link->resumedH < 0 || !m_smNumbered) {
        // The server's count was not read (now or at an earlier resumption of the session):
        // the library's own replay is all there is.
        if (link->resumedH < 0)
            qCInfo(lcXmpp) << "resumed without reading the server's count";
        m_unacknowledged.clear();
        m_unhanded = 0;
        m_smNumbered = false;
        return;
    }
    // The library has queued its own replay of what it wrote and the server did not count;
    // nothing else is queued yet (nothing is handed over before the session is announced).
    // The stream sends again instead, from what it kept: what the library had not written
    // is among it, and the numbers are the server's. They are handed over from the pump a
    // slice at a time (handOverSlice), ahead of anything sent from now on.
    while (char *replayed = lib().xmpp_conn_send_queue_drop_element(link->conn, XMPP_QUEUE_OLDEST))
        lib().xmpp_free(m_ctx, replayed);
    smCounted(link->resumedH);
    // The server numbers what comes now from its count on: what goes again is numbered so
    // (a stanza it refused for good and left out must not shift the count of those after).
    qint64 number = link->resumedH;
    for (Unacknowledged &stanza : m_unacknowledged)
        stanza.number = number++;
    m_smNext = number;
    m_unhanded = qsizetype(m_unacknowledged.size());
}

void XmppStream::noteCutWhileWriting()
{
    // A link cut at any byte of a stanza leaves the server a prefix of well-formed XML and a
    // connection gone without a word: the server holds the session for resumption. A server
    // that refuses a stanza for its size ends the session itself, and its error may be lost
    // in the reset that follows while we still write. So a drop without a stream error only
    // puts the large message it was writing in doubt; the resumption that follows tells
    // (refusedByLostSession). A message no larger than one the server took is no suspect.
    m_cutWhileWriting.clear();
    const auto largest = largestUncounted();
    if (largest == m_unacknowledged.end() || largest->text.size() < kSmallestSizeLimit ||
        largest->text.size() <= m_takenSize)
        return;
    m_cutWhileWriting = largest->id;
}

std::optional<XmppStream::Unacknowledged> XmppStream::refusedByLostSession(Link *link)
{
    // Only a server that ended the session itself refuses a resumption asked for within the
    // time it said it holds one (an older state is not offered, see forgetExpiredResumption).
    const QString suspect = std::exchange(m_cutWhileWriting, QString());
    if (suspect.isEmpty() || !link->resumeAsked || link->resumed)
        return std::nullopt;
    qCInfo(lcXmpp) << "the server ended the session while a large message went, without an error we could read";
    return takeRefused(suspect);
}

void XmppStream::tellRefused(const std::optional<Unacknowledged> &refused)
{
    if (!refused)
        return;
    m_events.push_back([this, id = refused->id] {
        dispatch([this, id](XmppStreamDelegate *d) { d->xmppStreamDidRefuseStanza(this, id, kStanzaTooBig); });
    });
}

std::deque<XmppStream::Unacknowledged>::iterator XmppStream::largestUncounted()
{
    auto largest = m_unacknowledged.end();
    if (!m_smNumbered)
        return largest;
    for (auto it = m_unacknowledged.begin(); it != m_unacknowledged.end(); ++it) {
        if (it->message && !it->id.isEmpty() && (largest == m_unacknowledged.end() || it->text.size() > largest->text.size()))
            largest = it;
    }
    return largest;
}

std::optional<XmppStream::Unacknowledged> XmppStream::takeRefused(const QString &id)
{
    // The server reads a session's stanzas in order and has counted some of them; the one it
    // would not take is among those it has not counted. A size refusal names no stanza: it is
    // the largest message of them.
    auto refused = largestUncounted();
    if (!id.isEmpty() && refused != m_unacknowledged.end()) {
        refused = std::find_if(m_unacknowledged.begin(), m_unacknowledged.end(),
                               [&id](const Unacknowledged &stanza) { return stanza.message && stanza.id == id; });
    }
    if (refused == m_unacknowledged.end())
        return std::nullopt;
    Unacknowledged taken = *refused;
    m_unacknowledged.erase(refused);
    m_unhanded = qMin(m_unhanded, qsizetype(m_unacknowledged.size()));
    // Anything as large is refused before it goes; a size between the largest the server took
    // and this one is not known to be refused, and goes.
    if (taken.text.size() > m_takenSize)
        m_refusedSize = m_refusedSize > 0 ? qMin(m_refusedSize, taken.text.size()) : taken.text.size();
    qCInfo(lcXmpp) << "the server refused a message of" << taken.text.size() << "bytes for its size";
    return taken;
}

qsizetype XmppStream::stanzaSizeLimit() const
{
    qsizetype limit = 0;
    for (const qsizetype known : {m_configuredLimit, m_advertisedLimit, m_refusedSize - 1}) {
        if (known > 0)
            limit = limit > 0 ? qMin(limit, known) : known;
    }
    return limit;
}

bool XmppStream::exceedsStanzaLimit(qsizetype bytes) const
{
    const qsizetype limit = stanzaSizeLimit();
    return limit > 0 && bytes > limit;
}

bool XmppStream::mayHandOverMore() const
{
    // Not while a delegate's keeping holds the writes (what is handed over is written at the
    // library's next run), nor while the library still has a slice to write.
    return m_unhanded > 0 && m_link && m_link->negotiated && m_writeHolds == 0 &&
           lib().xmpp_conn_send_queue_len(m_link->conn) < kMostQueuedToSendAgain;
}

void XmppStream::handOverSlice()
{
    QElapsedTimer spent;
    spent.start();
    while (mayHandOverMore() && spent.elapsed() < kMostHandOverMs) {
        const Unacknowledged &next = m_unacknowledged[m_unacknowledged.size() - size_t(m_unhanded)];
        lib().xmpp_send_raw(m_link->conn, next.text.constData(), size_t(next.text.size()));
        --m_unhanded;
    }
}

void XmppStream::holdWrites() { ++m_writeHolds; }

void XmppStream::releaseWrites()
{
    if (m_writeHolds == 0 || --m_writeHolds > 0)
        return;
    updateWatches();
    schedulePump();
}

bool XmppStream::writesHeld() const { return m_writeHolds > 0 && libraryWillWrite(); }

bool XmppStream::libraryWillWrite() const
{
    // A closing connection writes its closing tag; a socket that was full may still hold
    // part of a stanza the library goes on writing; an answer to <r/> acknowledges.
    if (!m_closing.isEmpty())
        return true;
    return m_link && (m_link->writeBlocked || m_link->answerQueued ||
                      lib().xmpp_conn_send_queue_len(m_link->conn) > 0);
}

void XmppStream::release(Link *link)
{
    unwatch(link);
    XmppStreamCallbacks::removeLink(link);
    link->stream = nullptr;
    SigpipeGuard noSigpipe; // a connection still open says goodbye to its TLS peer
    lib().xmpp_conn_release(link->conn);
    delete link;
}

void XmppStream::watchSocket(Link *link, int fd)
{
    unwatch(link);
    link->fd = fd;
    link->readable = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    link->writable = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
    connect(link->readable, &QSocketNotifier::activated, this, &XmppStream::pump);
    connect(link->writable, &QSocketNotifier::activated, this, &XmppStream::pump);
}

void XmppStream::unwatch(Link *link)
{
    // Deleted later: the notifier may be the one whose signal is running.
    for (QSocketNotifier *notifier : {link->readable, link->writable}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    link->readable = nullptr;
    link->writable = nullptr;
    link->fd = -1;
}

void XmppStream::updateWatches()
{
    if (m_lent)
        return; // the run's return watches again
    QList<Link *> live = m_closing;
    if (m_link)
        live.prepend(m_link);
    bool negotiating = false;
    for (Link *link : std::as_const(live)) {
        if (lib().xmpp_conn_is_disconnected(link->conn)) {
            unwatch(link);
            continue;
        }
        negotiating = negotiating || !link->authenticated || link != m_link;
        // Written when the socket takes more: the connection's completion while connecting,
        // then whatever the library could not write at once (a large body).
        const bool connecting = lib().xmpp_conn_is_connecting(link->conn);
        // While a delegate's keeping holds the writes, the socket is not watched: the release
        // pumps again.
        const bool held = m_writeHolds > 0 && (link != m_link || libraryWillWrite());
        if (link->readable)
            link->readable->setEnabled(!connecting && !held);
        // The library's queue length leaves out the stanza it is writing, so a socket that was
        // full at the last run counts too: the library stopped writing there and goes on once
        // it takes more (a pump ends only after runs that wrote nothing).
        if (link->writable)
            link->writable->setEnabled(!held && (connecting || lib().xmpp_conn_send_queue_len(link->conn) > 0 ||
                                                 link->writeBlocked || !socketTakesMore(link->fd)));
    }
    if (!negotiating)
        m_negotiationTimer.stop();
    else if (!m_negotiationTimer.isActive())
        m_negotiationTimer.start();
}

} // namespace platform
