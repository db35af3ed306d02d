#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppJID.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

struct _xmpp_ctx_t;
struct _xmpp_conn_t;
struct _xmpp_stanza_t;
struct _xmpp_sm_t;

namespace platform {

class XmppStreamDelegate;
class XmppStreamProbe;
class XmppHostLookup;
class XmppLibraryThread;
class XmppLibraryMemory;

// The chat stream: one client connection to the chat server, on libstrophe. The library is
// driven from the Qt event loop by its socket's readiness (a notifier on the connection's
// descriptor) and never blocks it; a slow timer only runs while the connection is being
// opened or closed, for the library's own time-outs. An idle authenticated stream wakes
// nobody but for a question to the server now and then (is the link still alive?). TLS is
// required, and the server's certificate must be trusted: no password goes out in the clear.
// Delegates are called on the main thread after the library call returns.
//
// Until a connection is logged in, each of the library's calls runs on a thread of the
// stream's own (XmppLibraryThread), one at a time, while this thread waits for nothing: the
// TLS handshake loops inside one such call until the server has answered, and a server that
// stalls it would otherwise freeze the interface. A call that waits on the server longer than
// the answer limit gives the connection up, reported as a server that stopped answering, and
// the reconnection's back-off follows. While a call is out, what it may change is left alone
// here: the getters answer as they stood when it went out, a password given meanwhile is
// handed to the library when it returns, and disconnecting closes the link's socket and waits
// for the call (which then ends at once). Once logged in, the library runs on this thread.
class XmppStream : public QObject {
    Q_OBJECT
public:
    enum class State { Disconnected, Connecting, Connected, Authenticated };
    // A picture or voice clip travels inside one body; no legitimate body comes near this.
    static constexpr qsizetype kMaximumBodyLength = 2 * 1024 * 1024;
    static constexpr int kTimeoutNone = -1;

    explicit XmppStream(QObject *parent = nullptr);
    ~XmppStream() override;

    void addDelegate(XmppStreamDelegate *delegate);
    void removeDelegate(XmppStreamDelegate *delegate);

    QString hostName() const { return m_hostName; }
    void setHostName(const QString &host) { m_hostName = host; }
    int hostPort() const { return m_hostPort; }
    void setHostPort(int port) { m_hostPort = port; }
    XmppJID myJID() const { return m_myJID; }
    void setMyJID(const XmppJID &jid) { m_myJID = jid; }
    // The address the server bound for this session (with its resource) once authenticated.
    XmppJID boundJID() const { return m_boundJID; }

    // A certificate file whose certificates are trusted besides the system's ones.
    void setTrustedCertificateFile(const QString &path) { m_caFile = path; }
    // Whether the last connection attempt that ended, ended because the server's certificate
    // is not trusted (also while the next attempt is under way; cleared once one logs in).
    bool certificateRefused() const { return m_lent ? m_lentMirror.certificateRefused : m_certificateRefused; }
    // For tests only, never set by the application: lets the stream log in without TLS to
    // a server on this machine (127.0.0.1, ::1, localhost). Other hosts still require TLS.
    void setAllowUnencryptedLoopbackForTests(bool allow) { m_allowUnencryptedLoopback = allow; }
    // For tests only: how long an asked server may take to answer (15000 ms by default); the
    // stream's other waits for the server (the name lookup's 10 s among them) scale with it,
    // so a test of a slow link can run in a tenth of the time with every ratio kept.
    void setAnswerLimitForTests(int answerLimitMs);
    // Kept for the phone's background socket rule; a desktop socket always stays open.
    void setEnableBackgroundingOnSocket(bool enable) { m_backgrounding = enable; }
    bool enableBackgroundingOnSocket() const { return m_backgrounding; }

    // Starts connecting to hostName:hostPort as myJID; a host name is looked up on a thread of
    // its own first, and one not found in time ends the attempt as a failed connection does.
    // False when the stream is not
    // disconnected, has no valid address or host, or the start fails at once.
    bool connectWithTimeout(int timeoutMs = kTimeoutNone);
    // Gives the password for the authentication that follows the connection (called from
    // xmppStreamDidConnect). False when the stream is not connected.
    bool authenticateWithPassword(const QString &password);
    // Closes the connection (nothing is sent first; send an unavailable presence before).
    void disconnect();
    // Closes after the queued stanzas were written.
    void disconnectAfterSending();
    // Ends the connection at once, writing nothing more (no acknowledgement of what arrived)
    // and keeping nothing to resume it with: the server keeps what it has not seen
    // acknowledged for a later session. Reported as a dropped connection.
    void dropWithoutAcknowledging();

    State state() const { return m_state; }
    bool isDisconnected() const { return m_state == State::Disconnected; }
    bool isConnecting() const { return m_state == State::Connecting; }
    bool isConnected() const { return m_state == State::Connected || m_state == State::Authenticated; }
    bool isAuthenticated() const { return m_state == State::Authenticated; }
    // True once TLS protects the connection.
    bool isSecure() const;
    // Whether the current session resumed the one the server held after a drop: the stream
    // has sent again, in order and ahead of anything sent now, every stanza handed over in
    // that session that the server had not counted, written to the socket or not. False for
    // a new session, where nothing sent before reaches the server unless sent again.
    bool resumedSession() const { return m_resumed; }
    // Stanzas handed over in the stream-management session that the server has not counted
    // yet (sent again after a resumption).
    qsizetype unacknowledgedStanzas() const
    {
        return m_lent ? m_lentMirror.unacknowledged : qsizetype(m_unacknowledged.size());
    }

    // A delegate that keeps what was delivered on another thread (xmppStreamWillAcknowledge
    // returns before it is on disk) holds the stream's writes meanwhile: while any hold is
    // on, the library writes nothing to the server (no answer to <r/> may count what is not
    // kept yet); it still reads while it has nothing to write. Each hold is released once,
    // after the keeping ended (after dropWithoutAcknowledging() when it failed).
    void holdWrites();
    void releaseWrites();

    // Sends a stanza; a message or iq without an id gets one. Stanzas handed over while the
    // stream is not authenticated are dropped (answers false).
    bool sendElement(XmlElement element);
    // A stanza made ready to go: the id a message or iq lacks given, the client's namespace
    // set, written out as the text that goes to the server. Made on any thread: a body of
    // megabytes is written out once, off the interface thread, and the text handed over as it
    // is. Nothing for a stanza that cannot go (a body over the limit, text XML cannot carry).
    struct Prepared {
        XmlElement element;
        QByteArray text;
    };
    static std::optional<Prepared> prepare(XmlElement element);
    // Sends a stanza prepare() made, with the same answers as sendElement().
    bool sendPrepared(const Prepared &stanza);
    // A new unique stanza id.
    QString generateUUID() const;

    // The largest stanza (its text in bytes) the server takes, as far as the stream knows: the
    // least of a limit configured for the server, one it advertised (XEP-0478 stream limits)
    // and one less than the smallest message it refused for its size; 0 when none is known. A
    // stanza over it is not sent (sendPrepared answers false): the server would close the
    // stream. What is learnt from refusals never falls to a size the server has taken, and is
    // forgotten when the stream's owner disconnects it.
    qsizetype stanzaSizeLimit() const;
    bool exceedsStanzaLimit(qsizetype bytes) const;
    // The limit the server is known to be configured with (0: not known).
    void setConfiguredStanzaSizeLimit(qsizetype bytes) { m_configuredLimit = qMax<qsizetype>(0, bytes); }

    // Feeds one stanza as if the server had sent it (the way a test injects hostile input;
    // also used by the stack to replay). Applies the same checks as received stanzas.
    void injectElement(const QString &xml);

signals:
    void stateChanged(platform::XmppStream::State state);

private:
    friend struct XmppStreamCallbacks;
    struct Link;
    void pump();
    void runLibraryOnce();
    // What follows each run of the library on this thread: the connection's opening told.
    void afterRun();
    // Accounts for a run (on either thread) once it is back: what it delivered is handled,
    // when the server was last heard and when the socket last took our bytes are noted.
    // Whether the run read, delivered or wrote anything (the stream may be gone after it).
    bool accountForRun(bool waiting, int fd, qint64 writtenBefore);
    // The connection is still being opened (the library's calls may wait on the server).
    bool negotiating() const;
    // Lends the library to its thread for one run; the run's answer comes to onLentRunReturned.
    void lendRun();
    void onLentRunReturned(quint64 serial);
    // Takes the library back here: the lent link's socket is closed (the run then ends at
    // once) and the run waited for. Its events stay queued for the next pump.
    void reclaimLibrary();
    void finishLending();
    void onLentRunTooLong();
    void onLoginTooLong();
    // A resumption the library could not make sense of was refused: a new link of the same
    // attempt logs in to a new session.
    void loginAgainAtOnce(int attempt);
    void schedulePump();
    void watchSocket(Link *link, int fd);
    void updateWatches();
    void unwatch(Link *link);
    void flush();
    void handleStanzaText(const QString &xml);
    void deliver(const XmlElement &stanza);
    void setState(State state);
    void release(Link *link);
    // Why the server closed the stream, when it refused something for good: only a stream
    // error about a stanza's size names one (any other ends the link, and what it had not
    // counted goes again).
    enum class Refusal { None, Size };
    void onConnectionEvent(Link *link, bool connected, int error, const QString &streamError, Refusal refusal);
    void onLibraryLog(const char *area, const char *message);
    void announceWhenSettled();
    void checkLiveness();
    void armLiveness();
    void dispatch(const std::function<void(XmppStreamDelegate *)> &call);
    void drainEvents();
    bool openLink();
    // Goes on with an attempt once the server's address is known: asks first whether the
    // server answers when there is a session to resume, else opens the library's connection.
    bool startAttempt(int attempt);
    void onLookupFinished(int attempt, const QString &address, const QString &error);
    void onProbeFinished(int attempt, bool answered, const QString &reason);
    void forgetExpiredResumption();
    // Lets the delegates keep what was delivered before anything is written (see
    // XmppStreamDelegate::xmppStreamWillAcknowledge).
    void keepDelivered();
    void acknowledgeBeforeClosing(Link *link);
    bool libraryWillWrite() const;
    // Notes whether the socket has taken more of our bytes since it was last looked at.
    void noteTaken(qint64 written, qint64 acknowledged);
    // When an asked server that has not answered counts as gone.
    qint64 answerDueMs() const;
    // Bytes of ours the server has not acknowledged yet (as last looked at).
    bool bytesOnTheirWay() const;
    // When the link last took our bytes or brought the server's.
    qint64 lastMovedMs() const;
    // How long a link with bytes on their way may stay still before it counts as dead.
    qint64 deadLinkDueMs() const;
    // A resumed session whose count has not moved, with stanzas the server has not counted;
    // and when it is given up for that (the dead-link limit after the link took our last byte).
    bool countStuck() const;
    qint64 stuckCountDueMs() const;

    _xmpp_ctx_t *context(); // made at the first connection
    struct Logger;
    std::unique_ptr<Logger> m_logger;
    std::unique_ptr<XmppLibraryMemory> m_memory; // the context's, outlives it
    _xmpp_ctx_t *m_ctx = nullptr;
    Link *m_link = nullptr;          // the current connection
    QList<Link *> m_closing;         // connections closing gracefully
    QList<Link *> m_dead;            // released after the library call returns
    // What resumes the session of the last authenticated connection (its id, counts and what
    // the server has not acknowledged), kept from when that connection dropped until a
    // connection takes it, or the server's hold on the session has run out.
    _xmpp_sm_t *m_smState = nullptr;
    qint64 m_smSavedMs = -1;
    qint64 m_smHandled = -1; // the stanzas the saved state counts as read (-1: not known)
    qint64 m_resumeWindowMs = -1; // as the server said when it enabled resumption; -1: not said
    QPointer<XmppStreamProbe> m_probe; // asks whether the server answers before resuming
    QPointer<XmppHostLookup> m_lookup;  // finds the server's address before connecting
    QString m_hostAddress;              // the address found for hostName
    int m_attempt = 0;
    QTimer m_negotiationTimer; // the library's time-outs while opening or closing
    QTimer m_loginLimit;       // the current link's whole login
    QByteArray m_password;     // the last one given, for a login started again at once
    // Whether the server still answers: when the link has been quiet for a while, or what was
    // sent has had no answer, the stream asks the server for one and gives the link up when
    // none comes (a link can die without either end being told).
    QTimer m_livenessTimer;
    struct Limits {
        qint64 answerMs = 0;    // an asked server answers within this
        qint64 quietMs = 0;     // a link quiet this long is asked
        qint64 unansweredMs = 0; // and so is one that has not answered what was sent this long
        qint64 lookMs = 0;      // how often bytes on their way are looked at while asking
        qint64 lookupMs = 0;    // the server's name is found within this, or the attempt fails
        qint64 handshakeMs = 0; // a run opening the connection with nothing moving is given up
        qint64 deadMs = 0;      // bytes of ours on their way, nothing moving either way: dead
        qint64 loginMs = 0;     // the whole login, or the attempt is given up
        double msPerByte = 0;   // how long the slowest server we serve takes to read a byte
        static Limits scaledTo(qint64 answerMs);
    };
    Limits m_limits;
    QElapsedTimer m_clock;
    qint64 m_lastHeardMs = 0;
    qint64 m_lastSentMs = -1;
    qint64 m_probeSentMs = -1;
    qint64 m_takenMs = -1; // when the socket was last seen taking our bytes
    bool m_inPump = false;
    bool m_pumpQueued = false;
    bool m_deliveredUnkept = false; // stanzas delivered since the delegates last kept them
    int m_writeHolds = 0;           // delegates still keeping what was delivered
    // Whether the library may run now: not while a hold is on and it would write.
    bool writesHeld() const;
    std::deque<std::function<void()>> m_events;
    // Runs of the library lent to its own thread (see the class comment). While m_lent is on,
    // nothing the run may touch is read or written here: the library, the links, m_link,
    // m_closing, m_dead, m_events and the stream-management and certificate members.
    std::unique_ptr<XmppLibraryThread> m_libraryThread;
    bool m_lent = false;
    quint64 m_lentSerial = 0;
    Link *m_lentLink = nullptr;
    int m_lentAbortFd = -1; // a second descriptor of the lent link's socket, to shut it with
    qint64 m_lentWrittenBefore = -1;
    bool m_lentWaiting = false;
    int m_lentQuietRuns = 0;
    // A run during which nothing went either way on the link for the answer limit gives the
    // link up: looked at now and then while a run is out; the socket's counts as last looked
    // at, and when they last moved.
    QTimer m_lentLimit;
    qint64 m_lentProgressMs = 0;
    qint64 m_lentSeenReceived = -1;
    qint64 m_lentSeenWritten = -1;
    struct Mirror {
        qsizetype unacknowledged = 0;
        bool certificateRefused = false;
        bool secure = false;
    };
    Mirror m_lentMirror; // the getters' answers while a run is out
    QByteArray m_pendingPassword; // given while a run was out
    bool m_passwordPending = false;

    QList<XmppStreamDelegate *> m_delegates;
    QString m_hostName;
    int m_hostPort = 5222;
    XmppJID m_myJID;
    XmppJID m_boundJID;
    QString m_caFile;
    bool m_certificateRefused = false;
    bool m_allowUnencryptedLoopback = false;
    bool m_backgrounding = false;
    State m_state = State::Disconnected;
    bool m_userDisconnect = false;
    bool m_wasAuthenticated = false;
    bool m_resumed = false;
    // Stream management, sending side. The server numbers the stanzas it reads from 0 at
    // <enabled/> and says how many it has (<a h/>, <resumed h/>); every stanza handed over in
    // the session is kept here with its number until the server has counted it. After a
    // resumption the stream sends again, itself, those the server had not counted: the
    // library's own replay leaves out what it had not written when the link dropped, and
    // numbers its queue wrongly once a resumption came before the server's last count.
    struct Unacknowledged {
        qint64 number = 0;
        QByteArray text;
        QString id;
        bool message = false;
    };
    // The stanza the server refused for its size, taken out of what goes again: the largest
    // message it has not counted, or the one of that id.
    std::optional<Unacknowledged> takeRefused(const QString &id = QString());
    // The largest message the server has not counted (end() when none, or not numbered).
    std::deque<Unacknowledged>::iterator largestUncounted();
    // A link lost while writing, with no stream error read: the large message it was writing
    // is kept in mind until the server shows whether it ended the session itself.
    void noteCutWhileWriting();
    // The server would not resume the session after such a loss: see the definition.
    std::optional<Unacknowledged> refusedByLostSession(Link *link);
    void tellRefused(const std::optional<Unacknowledged> &refused);
    QString m_cutWhileWriting; // the message of the last such loss (empty: none)
    qsizetype m_configuredLimit = 0; // stanza sizes in bytes; 0: not known
    qsizetype m_advertisedLimit = 0;
    qsizetype m_refusedSize = 0; // the smallest message the server refused for its size
    qsizetype m_takenSize = 0;   // the largest message the server counted
    // Resumed sessions in a row in which the server counted nothing of what went again.
    int m_stuckResumptions = 0;
    std::deque<Unacknowledged> m_unacknowledged;
    qint64 m_smNext = 0; // the number the server gives the next stanza
    // False once a resumption's count could not be read: the numbers are not the server's
    // until a new session, and resumptions leave the sending again to the library.
    bool m_smNumbered = true;
    // The last ones of m_unacknowledged not handed to the library yet: after a resumption
    // they go again a slice at a time from the pump, and stanzas sent meanwhile wait behind
    // them, so the order holds and the event loop turns between slices.
    qsizetype m_unhanded = 0;
    void smEnabled();
    void smCounted(qint64 h);
    void resendUnacknowledged(Link *link);
    void handOverSlice();
    bool mayHandOverMore() const;
};

} // namespace platform
