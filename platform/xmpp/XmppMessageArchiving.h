#pragma once

#include "platform/xmpp/XmppJID.h"
#include "platform/xmpp/XmppModule.h"

#include <QSet>
#include <functional>

namespace platform {

class XmppMessageArchivingStorage;

// Client-side archiving: every sent and received chat, normal or room message that has a
// body goes into the archive store. A room reflects one's own message back; that copy is
// recognised (by its id, or by coming from one's own nickname) and not archived again.
// Errors, headlines and room invitations are not archived. A message the server delivers
// again (stream management keeps unacknowledged ones across a dropped connection and
// hands them over once more) is archived once, also when the application was killed
// before it acknowledged the message and receives it again, stamped, after its restart:
// the first delayed message from a peer reads the archive's last kRedeliveryWindowMs of
// that conversation to learn what was already filed. A received message is filed at its delay
// stamp when it has one earlier than its arrival (delivered from the server's offline
// store), else at its arrival. A message the store fails to file is not acknowledged: the
// connection is dropped at once, so the server brings it again to a later session.
//
// What the stream delivers at once is filed as one burst of the store, committed before the
// stream writes anything that may acknowledge it (xmppStreamWillAcknowledge) or goes back to
// the event loop; a burst whose commit fails drops the connection as a failed message does.
//
// Copies the server forwards (read back from its archive, or another device's messages) are
// filed through fileForwarded(), once each: sent when they come from the account itself.
class XmppMessageArchiving : public XmppModule {
    Q_OBJECT
public:
    explicit XmppMessageArchiving(XmppMessageArchivingStorage *storage, QObject *parent = nullptr);

    XmppMessageArchivingStorage *xmppMessageArchivingStorage() const { return m_storage; }
    bool clientSideMessageArchivingOnly() const { return m_clientSideOnly; }
    void setClientSideMessageArchivingOnly(bool on) { m_clientSideOnly = on; }
    // Answers one's own nickname in a room (empty when not known).
    void setRoomNicknameProvider(std::function<QString(const QString &roomBareJid)> provider)
    {
        m_nicknames = std::move(provider);
    }

    // Messages whose id this answers true for are not filed when sent (the outbox filed them
    // when they were handed over).
    void setFiledElsewhere(std::function<bool(const QString &id)> filedElsewhere)
    {
        m_filedElsewhere = std::move(filedElsewhere);
    }

    // Files a message as sent by the account; false when the store failed.
    bool archiveSent(const XmlElement &message, const QString &streamBareJid);
    // Files the message inside a <forwarded/> element, at its delay stamp, unless it was
    // filed already; false when the store failed (the connection is then dropped).
    bool fileForwarded(XmppStream *stream, const XmlElement &forwarded);

    void xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &message) override;
    void xmppStreamDidSendMessage(XmppStream *, const XmlElement &message) override;
    void xmppStreamWillAcknowledge(XmppStream *) override;

    // How far back of a redelivered message's stamp its first copy can have been filed:
    // beyond the server's ten-minute hold of an unacknowledged session.
    static constexpr qint64 kRedeliveryWindowMs = 15 * 60 * 1000;

private:
    static bool isArchivable(const XmlElement &message);
    static QString filedKey(const QString &peer, bool outgoing, const QString &id, const QString &body);
    // Files one message of the conversation with peer unless its key shows it filed; when
    // mayBeFiled, the archive's recent part of that conversation is read for keys first.
    bool file(const QString &stream, const XmlElement &m, const XmppJID &peer, bool outgoing, qint64 time,
              bool mayBeFiled);
    static void refuse(XmppStream *stream);
    // Files what follows in the store's burst until keepBurst(); a delivery that no stream
    // run follows (an injected stanza) is kept from the event loop.
    void openBurst();
    void keepBurst(XmppStream *stream);
    // Adds the keys of the peer's messages filed from sinceMs on to m_filedKeys, once a
    // peer until the keys are forgotten.
    void learnArchivedKeys(const QString &peer, const QString &stream, qint64 sinceMs);
    XmppMessageArchivingStorage *m_storage;
    bool m_clientSideOnly = true;
    std::function<QString(const QString &)> m_nicknames;
    QSet<QString> m_sentRoomMessageIds;
    std::function<bool(const QString &)> m_filedElsewhere;
    QSet<QString> m_filedKeys;
    QSet<QString> m_learnedPeers; // whose archived keys m_filedKeys holds
    QStringList m_burstKeys;      // keys of the open burst's messages, forgotten if it fails
    bool m_keepQueued = false;
};

} // namespace platform
