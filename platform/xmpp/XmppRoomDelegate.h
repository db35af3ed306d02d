#pragma once

#include "platform/xmpp/XmlElement.h"

#include <QList>

namespace platform {

class XmppRoom;

// What a room object tells its delegates, on the main thread.
class XmppRoomDelegate {
public:
    virtual ~XmppRoomDelegate() = default;
    // The server made the room for this join (it stays locked until configured).
    virtual void xmppRoomDidCreate(XmppRoom *) {}
    virtual void xmppRoomDidJoin(XmppRoom *) {}
    virtual void xmppRoomDidLeave(XmppRoom *) {}
    // The owner configuration form (a jabber:x:data element of type "form").
    virtual void xmppRoomDidFetchConfigurationForm(XmppRoom *, const XmlElement &) {}
    virtual void xmppRoomDidConfigure(XmppRoom *, bool) {}
    // Item elements of the ban, member and moderator lists.
    virtual void xmppRoomDidFetchBanList(XmppRoom *, const QList<XmlElement> &) {}
    virtual void xmppRoomDidFetchMembersList(XmppRoom *, const QList<XmlElement> &) {}
    virtual void xmppRoomDidFetchModeratorsList(XmppRoom *, const QList<XmlElement> &) {}
    virtual void xmppRoomDidReceiveMessage(XmppRoom *, const XmlElement &, const QString &) {}
};

} // namespace platform
