#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport {

// A scripted chat server on a thread of its own that writes each stanza it is given in one
// piece, so its TLS library cuts it into records of 16 KiB, the largest TLS allows (prosody
// writes smaller ones). It speaks just enough of the protocol to log a client in: STARTTLS
// (required), SASL PLAIN (any password), resource binding, and stream management when asked
// (enabled without resumption, so each login is a fresh session). It serves one connection at
// a time, as many as come, and keeps what each logged-in session sent.
//
//   RecordTlsServer server(certificate, key, "anlan.local");
//   ASSERT_TRUE(server.start());
//   ... connect a stream to server.port() trusting certificate, wait until authenticated ...
//   server.send("<message ...>...</message>");
class RecordTlsServer {
public:
    RecordTlsServer(QString certificateFile, QString keyFile, QString domain);
    ~RecordTlsServer();
    RecordTlsServer(const RecordTlsServer &) = delete;
    RecordTlsServer &operator=(const RecordTlsServer &) = delete;

    // Offers stream management from the next login on (call before start).
    void setStreamManagement(bool offered) { m_streamManagement = offered; }
    // With stream management: offers resumption, and answers a client that asks to resume
    // with a bare <failed xmlns='urn:xmpp:sm:3'/> (no reason, as the protocol allows), then
    // waits for it to bind a new session.
    void setResumptionRefusedBare(bool refused) { m_resumptionRefusedBare = refused; }
    // With stream management: offers resumption, and answers a client that asks to resume
    // with <resumed h='0'/>, then takes in what it sends and never counts or answers any of
    // it, as a server whose resumed session is stuck. A client that binds anew is served.
    void setResumedWithoutCounting(bool stuck) { m_resumedWithoutCounting = stuck; }
    // Resumptions answered so far (setResumedWithoutCounting).
    int resumptions() const { return m_resumptions; }
    // Once the client's first TLS message (its ClientHello) has come, says nothing for ms
    // before answering it, as a server slow in the middle of the handshake. May be changed
    // while a stall lasts: a stall shortened ends at the shorter time (0: at once).
    void setHandshakeStallMs(int ms) { m_handshakeStallMs = ms; }
    // Offers SCRAM-SHA-1 alone and never answers the login that follows, as a server that
    // stalls in the middle of one (call before start).
    void setLoginUnanswered(bool unanswered) { m_loginUnanswered = unanswered; }
    // Whether a client's login now waits for the answer that never comes.
    bool loginAwaited() const { return m_loginAwaited; }
    // Answers the iqs a logged-in client sends, on the server's thread (call before start):
    // answer gets each iq's text and writes its answer through write, in as many pieces as
    // it likes; each piece has left the server when write returns, so answer may wait
    // between pieces (the client reads the first piece alone).
    using Write = std::function<void(const QByteArray &piece)>;
    using IqAnswer = std::function<void(const QByteArray &iq, const Write &write)>;
    void setIqAnswer(IqAnswer answer) { m_iqAnswer = std::move(answer); }
    bool start();
    int port() const { return m_port; }
    // Whether the server is stalling a handshake right now (the ClientHello has come).
    bool stalling() const { return m_stalling; }
    // Written to the logged-in client in one piece, after what was given before (to the next
    // session logged in when none is).
    void send(const QByteArray &stanza);
    // Sessions logged in so far (resumed ones among them), and what the client sent in
    // session n (from 1) after its login, up to now.
    int logins() const { return m_logins; }
    QByteArray received(int session) const;
    // Why the script stopped early (empty while it runs or ended with the client).
    QString errorText() const;

private:
    void serve(int fd);
    void fail(const QString &why);

    QString m_certificateFile;
    QString m_keyFile;
    QString m_domain;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_streamManagement{false};
    std::atomic<bool> m_resumptionRefusedBare{false};
    std::atomic<bool> m_resumedWithoutCounting{false};
    std::atomic<int> m_resumptions{0};
    std::atomic<int> m_handshakeStallMs{0};
    std::atomic<int> m_logins{0};
    std::atomic<bool> m_stalling{false};
    std::atomic<bool> m_loginUnanswered{false};
    std::atomic<bool> m_loginAwaited{false};
    IqAnswer m_iqAnswer;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_outgoing;
    QList<QByteArray> m_received;
    QString m_error;
};

} // namespace testsupport
