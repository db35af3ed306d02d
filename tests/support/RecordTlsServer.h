#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace testsupport {

// A scripted chat server on a thread of its own that writes each stanza it is given in one
// piece, so its TLS library cuts it into records of 16 KiB, the largest TLS allows (prosody
// writes smaller ones). It speaks just enough of the protocol to log one client in: STARTTLS
// (required), SASL PLAIN (any password), resource binding; no stream management.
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

    bool start();
    int port() const { return m_port; }
    // Written to the logged-in client in one piece, after what was given before.
    void send(const QByteArray &stanza);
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
    mutable std::mutex m_mutex;
    QList<QByteArray> m_outgoing;
    QString m_error;
};

} // namespace testsupport
