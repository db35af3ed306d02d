/*
 * Requests profile cards over the stream and files the answers in the card store. A fetch notes
 * the request's id with the address it asked about; the incoming handler looks that id up, stores
 * the card under the address and emits the signal. Publishing goes out without such a note, so the
 * reply to it is left unclaimed.
 */
#include "platform/xmpp/XmppvCardTempModule.h"

#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppvCardStorage.h"

namespace platform {

namespace {
const QString kvCard = QStringLiteral("vcard-temp");
} // namespace

XmppvCardTempModule::XmppvCardTempModule(XmppvCardStorage *storage, QObject *parent)
    : XmppModule(parent), m_storage(storage)
{
}

void XmppvCardTempModule::fetchvCardTempForJID(const QString &bareJid)
{
    XmppStream *s = xmppStream();
    if (!s)
        return;
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("get"));
    if (!bareJid.isEmpty())
        iq.setAttribute(QStringLiteral("to"), bareJid);
    const QString id = s->generateUUID();
    iq.setAttribute(QStringLiteral("id"), id);
    iq.addChild(XmlElement(QStringLiteral("vCard"), kvCard));
    // An empty address is noted as one's own bare address, because the reply is stored and
    // announced under this value.
    m_pending.insert(id, bareJid.isEmpty() ? s->myJID().bare() : bareJid);
    s->sendElement(iq);
}

void XmppvCardTempModule::updateMyvCardTemp(const XmlElement &vCard)
{
    XmppStream *s = xmppStream();
    if (!s)
        return;
    XmlElement card = vCard;
    card.setXmlns(kvCard);
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("set"));
    iq.addChild(card);
    if (s->sendElement(iq))
        m_storage->setvCardTemp(s->myJID().bare(), card);
}

bool XmppvCardTempModule::xmppStreamDidReceiveIQ(XmppStream *, const XmlElement &iq)
{
    const QString id = iq.attribute(QStringLiteral("id"));
    if (!m_pending.contains(id))
        return false;
    // Taking the entry out ends the request on an error too, though then nothing is stored or
    // signalled.
    const QString jid = m_pending.take(id);
    const XmlElement card = iq.child(QStringLiteral("vCard"), kvCard);
    if (iq.attribute(QStringLiteral("type")) == QLatin1String("result") && !card.isNull()) {
        m_storage->setvCardTemp(jid, card);
        emit didReceivevCardTemp(jid);
    }
    return true;
}

} // namespace platform
