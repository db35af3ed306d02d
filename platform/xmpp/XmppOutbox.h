#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppModule.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class XmppOutboxFile;

// Outgoing messages kept on disk until the server has them.
//
// The file is written on a thread of the outbox's own (it owns the file's connection), so no
// hand-over waits for the disk on the calling thread. sendMessage() answers at once whether
// it took the message; the message is written to the outbox file (committed, synced), and
// only then, back on the calling thread, filed as sent through the filing function and sent
// when the stream is authenticated; kept(id) follows. The promise: from kept(id) on, the
// message survives a kill or a power cut and goes to the server once it is reachable; a
// kill before kept(id) loses it whole (never shown, never sent). notKept(id) says it could
// not be written or filed: nothing of it was shown or sent.
//
// What XML cannot carry is made carriable before the message is kept (XmlCharacters): what
// is shown as sent is what goes.
//
// Sending again has one owner at a time. The server processes a session's stanzas in order,
// so its answer to a ping sent after some messages proves it took them; only then do they
// leave the outbox. After a resumption the stream sends again every stanza of the session
// the server had not counted (written to the socket or not), so the outbox sends only what
// it never handed to the stream in this session (kept while offline). After a new
// session or a restart it sends every waiting message again, oldest first, with the same
// id and origin id (XEP-0359): a receiver files a repeated id once. A message the server
// bounces with an error is given up (refused(id, condition)), not sent again.
//
// At open, every waiting message is offered to the filing function again with mayBeFiled
// set: one that was kept here but not filed when the application was killed between the two
// is filed then, before it goes.
class XmppOutbox : public XmppModule {
    Q_OBJECT
public:
    // Files a message as sent; false when it could not be filed. mayBeFiled: it may have been
    // filed before (at open): file it only when it is not.
    using Filing = std::function<bool(const XmlElement &message, bool mayBeFiled)>;

    explicit XmppOutbox(QString path, QObject *parent = nullptr);
    ~XmppOutbox() override;

    void setFiling(Filing filing) { m_filing = std::move(filing); }

    // Takes the message: gives it an id (and an origin id) when it has none and writes it to
    // the outbox file; see kept() and notKept(). False, with nothing kept, filed or sent, for a
    // stanza that is no message, a body over the stream's limit, or an id already waiting.
    bool sendMessage(XmlElement message);
    // Whether a message of that id is being kept or waits for the server.
    bool isPending(const QString &id) const { return m_keeping.contains(id) || m_waiting.contains(id); }
    // The messages kept and waiting for the server, oldest first (after isLoaded()).
    QList<XmlElement> pending() const;
    // Whether the waiting messages of the file have been read.
    bool isLoaded() const { return m_loaded; }

    // Writes what is queued and closes the file (waits for the outbox's thread).
    void close();

    void xmppStreamDidAuthenticate(XmppStream *stream) override;
    bool xmppStreamDidReceiveIQ(XmppStream *stream, const XmlElement &iq) override;
    void xmppStreamDidReceiveMessage(XmppStream *stream, const XmlElement &message) override;
    void xmppStreamDidDisconnect(XmppStream *stream, const QString &error) override;

    // The message as it is kept and sent: body made carriable, origin id added.
    static XmlElement prepared(XmlElement message);

signals:
    void loaded();
    void kept(const QString &id);
    void notKept(const QString &id);
    // Messages the server confirmed, by id.
    void confirmed(const QStringList &ids);
    // A message the server answered with an error (its condition's name); not sent again.
    void refused(const QString &id, const QString &condition);

private:
    struct Waiting {
        XmlElement message;
        // Handed to the stream in the current stream-management session: a resumption
        // sends it again without us.
        bool handed = false;
    };
    struct Loaded {
        QString id;
        std::optional<XmlElement> message;
        bool filed = false;
    };
    void startWorker();
    void onLoaded(const QList<Loaded> &rows);
    void onKept(const QString &id, bool written);
    void sendWaiting(XmppStream *stream);
    void send(XmppStream *stream, Waiting &waiting);
    void askForConfirmation(XmppStream *stream);
    void forget(const QStringList &ids);
    // Runs on the outbox's thread, in order.
    void onWorker(std::function<void(XmppOutboxFile &)> job);

    QString m_path;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    std::shared_ptr<XmppOutboxFile> m_file; // touched on m_thread only
    bool m_loaded = false;
    Filing m_filing;
    QHash<QString, XmlElement> m_keeping; // being written
    QStringList m_order;                  // waiting, oldest first
    QHash<QString, Waiting> m_waiting;
    QStringList m_sentUnconfirmed;            // sent in this session, no ping asked yet
    QHash<QString, QStringList> m_confirming; // ping id -> the messages sent before it
};

} // namespace platform
