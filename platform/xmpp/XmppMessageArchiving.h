#pragma once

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
// store), else at its arrival.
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

    void xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &message) override;
    void xmppStreamDidSendMessage(XmppStream *, const XmlElement &message) override;

    // How far back of a redelivered message's stamp its first copy can have been filed:
    // beyond the server's ten-minute hold of an unacknowledged session.
    static constexpr qint64 kRedeliveryWindowMs = 15 * 60 * 1000;

private:
    static bool isArchivable(const XmlElement &message);
    static QString receivedKey(const QString &peer, const QString &id, const QString &body);
    // Adds the keys of the peer's messages filed from sinceMs on to m_receivedKeys, once a
    // peer until the keys are forgotten.
    void learnArchivedKeys(const QString &peer, const QString &stream, qint64 sinceMs);
    XmppMessageArchivingStorage *m_storage;
    bool m_clientSideOnly = true;
    std::function<QString(const QString &)> m_nicknames;
    QSet<QString> m_sentRoomMessageIds;
    QSet<QString> m_receivedKeys;
    QSet<QString> m_learnedPeers; // whose archived keys m_receivedKeys holds
};

} // namespace platform
