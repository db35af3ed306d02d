/*
 * Turns on message carbons after each login and hands the copies to the archive. Two requests run
 * in order: a service discovery query to the server's domain, then, if its answer lists the
 * carbons feature, an enable request. m_discoId and m_enableId hold the id of the request still
 * awaiting its answer and are empty otherwise. Copies come separately, as messages that
 * forwardedCopy() unwraps.
 */
#include "platform/xmpp/XmppMessageCarbons.h"

#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppNamespaces.h"
#include "platform/xmpp/XmppServiceDiscovery.h"
#include "platform/xmpp/XmppStream.h"

namespace platform {

namespace {
const QString kCarbons = QStringLiteral("urn:xmpp:carbons:2");
} // namespace

XmppMessageCarbons::XmppMessageCarbons(XmppMessageArchiving *archiving, QObject *parent)
    : XmppModule(parent), m_archiving(archiving)
{
}

void XmppMessageCarbons::xmppStreamDidAuthenticate(XmppStream *stream)
{
    m_enabled = false;
    m_enableId.clear();
    m_discoId = XmppServiceDiscovery::askInfo(stream, stream->myJID().domain());
}

void XmppMessageCarbons::xmppStreamDidDisconnect(XmppStream *, const QString &)
{
    m_enabled = false;
    m_discoId.clear();
    m_enableId.clear();
}

bool XmppMessageCarbons::xmppStreamDidReceiveIQ(XmppStream *stream, const XmlElement &iq)
{
    const QString id = iq.attribute(QStringLiteral("id"));
    // An idle m_discoId or m_enableId is empty, so an IQ without an id would otherwise match it.
    if (id.isEmpty())
        return false;
    if (id == m_discoId) {
        m_discoId.clear();
        if (XmppServiceDiscovery::hasFeature(iq, kCarbons)) {
            XmlElement enable(QStringLiteral("iq"));
            enable.setAttribute(QStringLiteral("type"), QStringLiteral("set"));
            enable.setAttribute(QStringLiteral("id"), stream->generateUUID());
            enable.addChild(XmlElement(QStringLiteral("enable"), kCarbons));
            // Remembered only once the stream took the request; otherwise no answer is awaited and
            // carbons stay off.
            if (stream->sendElement(enable))
                m_enableId = enable.attribute(QStringLiteral("id"));
        }
        return true;
    }
    if (id == m_enableId) {
        m_enableId.clear();
        // An error answer is consumed as well, but leaves carbons off and emits nothing.
        m_enabled = iq.attribute(QStringLiteral("type")) == QLatin1String("result");
        if (m_enabled)
            emit enabled();
        return true;
    }
    return false;
}

XmlElement XmppMessageCarbons::forwardedCopy(const XmlElement &message, const QString &account)
{
    XmlElement carbon = message.child(QStringLiteral("received"), kCarbons);
    if (carbon.isNull())
        carbon = message.child(QStringLiteral("sent"), kCarbons);
    if (carbon.isNull())
        return XmlElement();
    // Anyone can wrap a made-up message in a carbon; only the server, speaking for the
    // account's bare address, hands over real ones.
    const XmppJID from = XmppJID::jidWithString(message.attribute(QStringLiteral("from")));
    // A sender with a resource is turned down even under the account's own address: that names one
    // device, not the account.
    if (!from.isValid() || !from.resource().isEmpty() || from.bare() != account)
        return XmlElement();
    return carbon.child(QStringLiteral("forwarded"), kForward);
}

void XmppMessageCarbons::xmppStreamDidReceiveMessage(XmppStream *stream, const XmlElement &message)
{
    // Judged by the message alone: m_enabled plays no part here.
    const XmlElement forwarded = forwardedCopy(message, stream->myJID().bare());
    if (!forwarded.isNull() && m_archiving)
        m_archiving->fileForwarded(stream, forwarded);
}

} // namespace platform
