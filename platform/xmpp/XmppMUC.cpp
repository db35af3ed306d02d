/*
 * Sorts incoming messages into room invitations and declines for the delegates, and keeps a table
 * of joined rooms from the presences this side sends. The table follows what was sent, not what
 * the room answered, and is emptied when the stream disconnects.
 */
#include "platform/xmpp/XmppMUC.h"

#include "platform/xmpp/XmppMUCDelegate.h"
#include "platform/xmpp/XmppNamespaces.h"
#include "platform/xmpp/XmppStream.h"

#include <QPointer>

namespace platform {

namespace {
const QString kConference = QStringLiteral("jabber:x:conference");
} // namespace

// Null and repeated delegates are ignored, so each is told once. They are not owned, and must be
// removed before they are destroyed.
void XmppMUC::addDelegate(XmppMUCDelegate *d)
{
    if (d && !m_delegates.contains(d))
        m_delegates.append(d);
}

void XmppMUC::removeDelegate(XmppMUCDelegate *d) { m_delegates.removeAll(d); }

void XmppMUC::xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &message)
{
    if (message.attribute(QStringLiteral("type")) == QLatin1String("error"))
        return;
    XmppJID room;
    bool decline = false;
    const XmlElement user = message.child(QStringLiteral("x"), kMucUser);
    if (!user.isNull() && user.hasChild(QStringLiteral("invite"))) {
        // A mediated invitation comes from the room itself, so the sender is the room; a direct
        // one names it in the jid attribute.
        room = XmppJID::jidWithString(message.attribute(QStringLiteral("from"))).bareJID();
    } else if (!user.isNull() && user.hasChild(QStringLiteral("decline"))) {
        decline = true;
    } else {
        const XmlElement direct = message.child(QStringLiteral("x"), kConference);
        if (direct.isNull())
            return;
        room = XmppJID::jidWithString(direct.attribute(QStringLiteral("jid"))).bareJID();
    }
    // A delegate may delete this module or remove other delegates while it is being told. Hence
    // the loop over a copy, the check of self before members are touched, and the look into the
    // live list.
    QPointer<XmppMUC> self(this);
    const auto delegates = m_delegates;
    for (XmppMUCDelegate *d : delegates) {
        if (!self)
            return;
        if (!m_delegates.contains(d))
            continue;
        if (decline) {
            d->xmppMUCDidReceiveRoomInvitationDecline(this, message);
        } else if (room.isValid() && !room.user().isEmpty()) {
            // An invitation that names no room is ignored.
            d->xmppMUCDidReceiveRoomInvitation(this, message, room);
        }
    }
}

void XmppMUC::xmppStreamDidSendPresence(XmppStream *, const XmlElement &presence)
{
    const XmppJID to = XmppJID::jidWithString(presence.attribute(QStringLiteral("to")));
    if (!to.isValid() || to.resource().isEmpty() || to.user().isEmpty())
        return;
    if (presence.attribute(QStringLiteral("type")) == QLatin1String("unavailable")) {
        m_rooms.remove(to.bare());
        return;
    }
    if (presence.hasChild(QStringLiteral("x"), kMuc))
        m_rooms.insert(to.bare(), to.resource());
}

} // namespace platform
