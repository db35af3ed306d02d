/*
 * Compares the photo hash a presence announces with the one in the card module's storage and, when
 * they differ, has that module fetch the card; photo lookups read the same storage, so no photo is
 * kept here.
 */
#include "platform/xmpp/XmppvCardAvatarModule.h"

#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppvCardStorage.h"
#include "platform/xmpp/XmppvCardTempModule.h"

namespace platform {

XmppvCardAvatarModule::XmppvCardAvatarModule(XmppvCardTempModule *cards, QObject *parent)
    : XmppModule(parent), m_cards(cards)
{
}

QByteArray XmppvCardAvatarModule::photoDataForJID(const QString &bareJid) const
{
    return m_cards ? m_cards->xmppvCardTempModuleStorage()->photoData(bareJid) : QByteArray();
}

void XmppvCardAvatarModule::xmppStreamDidReceivePresence(XmppStream *, const XmlElement &presence)
{
    // Available presence carries no type; unavailable, subscription and error presences stop here.
    if (!m_cards || !presence.attribute(QStringLiteral("type")).isEmpty())
        return;
    const XmlElement update =
        presence.child(QStringLiteral("x"), QStringLiteral("vcard-temp:x:update"));
    if (update.isNull() || !update.hasChild(QStringLiteral("photo")))
        return;
    // A room occupant's presence names the room, not a person whose card could be asked for.
    if (presence.hasChild(QStringLiteral("x"), QStringLiteral("http://jabber.org/protocol/muc#user")))
        return;
    const XmppJID from = XmppJID::jidWithString(presence.attribute(QStringLiteral("from")));
    if (!from.isValid())
        return;
    const QString hash = update.childText(QStringLiteral("photo")).trimmed();
    XmppvCardStorage *storage = m_cards->xmppvCardTempModuleStorage();
    // An empty photo element changes nothing: the stored hash and card stay.
    if (hash.isEmpty() || storage->photoHash(from.bare()) == hash)
        return;
    // Recorded before the fetch, so a second presence with this hash, say from the contact's other
    // device, does not ask again.
    storage->setPhotoHash(from.bare(), hash);
    m_cards->fetchvCardTempForJID(from.bare());
}

} // namespace platform
