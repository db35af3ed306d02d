#pragma once

#include "platform/xmpp/XmppModule.h"

#include <QHash>

namespace platform {

class XmppMUCDelegate;

// The multi-user-chat module: recognises room invitations and knows which rooms this
// stream has joined under which nickname (from the join presences it sends).
class XmppMUC : public XmppModule {
    Q_OBJECT
public:
    explicit XmppMUC(QObject *parent = nullptr) : XmppModule(parent) {}

    void addDelegate(XmppMUCDelegate *delegate);
    void removeDelegate(XmppMUCDelegate *delegate);

    // The nickname used in the room, or an empty text when not in it.
    QString nicknameForRoom(const QString &roomBareJid) const { return m_rooms.value(roomBareJid); }
    bool isJoinedRoom(const QString &roomBareJid) const { return m_rooms.contains(roomBareJid); }

    void xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &message) override;
    void xmppStreamDidSendPresence(XmppStream *, const XmlElement &presence) override;
    void xmppStreamDidDisconnect(XmppStream *, const QString &) override { m_rooms.clear(); }

private:
    QList<XmppMUCDelegate *> m_delegates;
    QHash<QString, QString> m_rooms;
};

} // namespace platform
