#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppJID.h"

namespace platform {

class XmppMUC;

// What the multi-user-chat module tells its delegates, on the main thread.
class XmppMUCDelegate {
public:
    virtual ~XmppMUCDelegate() = default;
    // An invitation (mediated or direct) to the room; the message is the invitation itself.
    virtual void xmppMUCDidReceiveRoomInvitation(XmppMUC *, const XmlElement &, const XmppJID &) {}
    virtual void xmppMUCDidReceiveRoomInvitationDecline(XmppMUC *, const XmlElement &) {}
};

} // namespace platform
