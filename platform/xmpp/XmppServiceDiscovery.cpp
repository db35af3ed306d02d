/*
 * Builds a disco#info question and reads its answer; nothing is remembered between the two, so the
 * caller matches the answer to the id askInfo() returned.
 */
#include "platform/xmpp/XmppServiceDiscovery.h"

#include "platform/xmpp/XmppStream.h"

namespace platform {

namespace {
const QString kDiscoInfo = QStringLiteral("http://jabber.org/protocol/disco#info");
} // namespace

QString XmppServiceDiscovery::askInfo(XmppStream *stream, const QString &to)
{
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("get"));
    // Set here because sendElement() would fill in a missing id only on its own copy.
    iq.setAttribute(QStringLiteral("id"), stream->generateUUID());
    iq.setAttribute(QStringLiteral("to"), to);
    iq.addChild(XmlElement(QStringLiteral("query"), kDiscoInfo));
    return stream->sendElement(iq) ? iq.attribute(QStringLiteral("id")) : QString();
}

bool XmppServiceDiscovery::hasFeature(const XmlElement &answer, const QString &feature)
{
    // An error answer gives false just as a missing feature does, so false alone does not tell
    // them apart.
    if (answer.attribute(QStringLiteral("type")) != QLatin1String("result"))
        return false;
    for (const XmlElement &f : answer.child(QStringLiteral("query"), kDiscoInfo).childrenNamed(QStringLiteral("feature"))) {
        if (f.attribute(QStringLiteral("var")) == feature)
            return true;
    }
    return false;
}

} // namespace platform
