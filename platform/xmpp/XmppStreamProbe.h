#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

namespace platform {

// Whether the chat server answers right now: opens a connection, sends the opening stream
// header and waits for the server's header and stream features, then closes the stream. The
// stream runs it before a connection that carries a session to resume: libstrophe forgets
// the resumption id of a state whose connection attempt fails, so an attempt into a network
// that is not there must not be made with it. Nothing secret crosses: the header names the
// domain only, as every connection's first bytes do.
//
//   auto *probe = new XmppStreamProbe("chat.example", 5222, "example", this);
//   connect(probe, &XmppStreamProbe::finished, this, [](bool answered, QString why) { ... });
//   probe->start();
class XmppStreamProbe : public QObject {
    Q_OBJECT
public:
    enum class Verdict { Waiting, Answered, Refused };
    // As long as the library gives a connection attempt, and a little more.
    static constexpr int kTimeoutMs = 10000;
    // A server's header and features fit in far less; more without them is not a server.
    static constexpr qsizetype kMostBytes = 16 * 1024;

    XmppStreamProbe(QString host, int port, QString domain, QObject *parent = nullptr);
    ~XmppStreamProbe() override;

    // Starts connecting; finished() follows once, never from within start().
    void start();
    // What the bytes the server sent so far say: its stream features (Answered), a stream
    // error, something else or too much (Refused), or not enough yet (Waiting).
    static Verdict verdict(const QByteArray &received);

signals:
    void finished(bool answered, const QString &reason);

private:
    void onConnected();
    void onReadable();
    void finish(bool answered, const QString &reason);

    QString m_host;
    int m_port;
    QString m_domain;
    QTcpSocket *m_socket = nullptr;
    QTimer m_timeout;
    QByteArray m_received;
    bool m_done = false;
};

} // namespace platform
