#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppModule.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

class SqliteConnection;

// Outgoing messages kept on disk until the server has them. A message handed over is written
// to the outbox file first, then filed as sent (so it shows as an ordinary sent message at
// once, online or not) and sent when the stream is authenticated. The server processes a
// session's stanzas in order, so its answer to a ping sent after some messages proves it took
// them; only then do they leave the outbox. Whatever is still there when a session is
// authenticated (after a resumption that did not cover it, a fresh session, or a restart) is
// sent again with the same id, oldest first; the receiver files a repeated id once.
class XmppOutbox : public XmppModule {
    Q_OBJECT
public:
    // Files a message as sent; false when it could not be filed.
    using Filing = std::function<bool(const XmlElement &message)>;

    explicit XmppOutbox(QString path, QObject *parent = nullptr);
    ~XmppOutbox() override;

    void setFiling(Filing filing) { m_filing = std::move(filing); }

    // Keeps, files and (when authenticated) sends the message; gives it an id when it has
    // none. False, with nothing sent, when it could not be kept or filed.
    bool sendMessage(XmlElement message);
    // Whether a message of that id is still waiting for the server.
    bool isPending(const QString &id) const { return m_pendingIds.contains(id); }
    // The messages still waiting, oldest first.
    QList<XmlElement> pending() const;

    void close();

    void xmppStreamDidAuthenticate(XmppStream *stream) override;
    bool xmppStreamDidReceiveIQ(XmppStream *stream, const XmlElement &iq) override;
    void xmppStreamDidDisconnect(XmppStream *stream, const QString &error) override;

signals:
    // Messages the server confirmed, by id.
    void confirmed(const QStringList &ids);

private:
    SqliteConnection *db();
    void send(XmppStream *stream, const XmlElement &message);
    void askForConfirmation(XmppStream *stream);
    void forget(const QStringList &ids);

    QString m_path;
    std::unique_ptr<SqliteConnection> m_db;
    bool m_loaded = false;
    Filing m_filing;
    QSet<QString> m_pendingIds;
    QStringList m_sentUnconfirmed;           // sent in this session, no ping asked yet
    QHash<QString, QStringList> m_confirming; // ping id -> the messages sent before it
};

} // namespace platform
