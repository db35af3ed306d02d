#pragma once

#include "platform/xmpp/XmppModule.h"

namespace platform {

class XmppvCardTempModule;

// Avatars (XEP-0153): a contact's presence announces its photo's hash; a new hash fetches
// the contact's card, whose photo then serves as the avatar.
class XmppvCardAvatarModule : public XmppModule {
    Q_OBJECT
public:
    explicit XmppvCardAvatarModule(XmppvCardTempModule *cards, QObject *parent = nullptr);

    XmppvCardTempModule *xmppvCardTempModule() const { return m_cards; }
    QByteArray photoDataForJID(const QString &bareJid) const;

    void xmppStreamDidReceivePresence(XmppStream *, const XmlElement &presence) override;

private:
    XmppvCardTempModule *m_cards;
};

} // namespace platform
