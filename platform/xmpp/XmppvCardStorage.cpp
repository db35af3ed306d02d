/*
 * Holds cards and announced hashes in separate maps, so a hash may be there before its card.
 */
#include "platform/xmpp/XmppvCardStorage.h"

namespace platform {

void XmppvCardStorage::setvCardTemp(const QString &bareJid, const XmlElement &vCard)
{
    m_cards.insert(bareJid, vCard);
}

std::optional<XmlElement> XmppvCardStorage::vCardTemp(const QString &bareJid) const
{
    auto it = m_cards.constFind(bareJid);
    if (it == m_cards.constEnd())
        return std::nullopt;
    return *it;
}

QByteArray XmppvCardStorage::photoData(const QString &bareJid) const
{
    const auto card = vCardTemp(bareJid);
    if (!card)
        return {};
    const QString b64 = card->child(QStringLiteral("PHOTO")).childText(QStringLiteral("BINVAL"));
    return QByteArray::fromBase64(b64.toLatin1());
}

void XmppvCardStorage::clear()
{
    // Both go together: a hash left behind would match the next presence and the card would not be
    // fetched.
    m_cards.clear();
    m_hashes.clear();
}

} // namespace platform
