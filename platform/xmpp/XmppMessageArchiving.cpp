#include "platform/xmpp/XmppMessageArchiving.h"

#include "platform/app/Scheduler.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"

#include <QDateTime>

namespace platform {

namespace {
const QString kMucUser = QStringLiteral("http://jabber.org/protocol/muc#user");
const QString kDelay = QStringLiteral("urn:xmpp:delay");
constexpr int kRememberedIds = 500;
} // namespace

XmppMessageArchiving::XmppMessageArchiving(XmppMessageArchivingStorage *storage, QObject *parent)
    : XmppModule(parent), m_storage(storage)
{
}

bool XmppMessageArchiving::isArchivable(const XmlElement &m)
{
    if (!m.hasChild(QStringLiteral("body")))
        return false;
    const QString type = m.attribute(QStringLiteral("type"));
    if (type == QLatin1String("error") || type == QLatin1String("headline"))
        return false;
    const XmlElement x = m.child(QStringLiteral("x"), kMucUser);
    if (!x.isNull() && (x.hasChild(QStringLiteral("invite")) || x.hasChild(QStringLiteral("decline"))))
        return false;
    if (m.hasChild(QStringLiteral("x"), QStringLiteral("jabber:x:conference")))
        return false;
    return true;
}

QString XmppMessageArchiving::receivedKey(const QString &peer, const QString &id, const QString &body)
{
    return peer + QLatin1Char('\n') + id + QLatin1Char('\n') + body;
}

void XmppMessageArchiving::learnArchivedKeys(const QString &peer, const QString &stream, qint64 sinceMs)
{
    if (m_learnedPeers.contains(peer))
        return;
    m_learnedPeers.insert(peer);
    // Read through the conversation's index: a long conversation costs no more than the
    // messages of the window.
    const qint64 untilMs = Scheduler::instance().nowMs() + kRedeliveryWindowMs;
    for (const XmppArchivedMessage &filed : m_storage->messagesBetween(peer, stream, sinceMs, untilMs)) {
        if (filed.outgoing)
            continue;
        const std::optional<XmlElement> stanza = XmlElement::parse(filed.messageStr);
        const QString id = stanza ? stanza->attribute(QStringLiteral("id")) : QString();
        if (!id.isEmpty())
            m_receivedKeys.insert(receivedKey(peer, id, filed.body));
    }
}

void XmppMessageArchiving::xmppStreamDidReceiveMessage(XmppStream *s, const XmlElement &m)
{
    if (!isArchivable(m))
        return;
    const XmppJID from = XmppJID::jidWithString(m.attribute(QStringLiteral("from")));
    if (!from.isValid())
        return;
    const bool groupchat = m.attribute(QStringLiteral("type")) == QLatin1String("groupchat");
    const QString id = m.attribute(QStringLiteral("id"));
    if (groupchat) {
        if (!id.isEmpty() && m_sentRoomMessageIds.remove(id))
            return; // our own message, already archived when sent
        const QString nick = m_nicknames ? m_nicknames(from.bare()) : QString();
        if (!nick.isEmpty() && nick == from.resource())
            return; // reflected without its id; archived when it was sent
        if (m.hasChild(QStringLiteral("delay"), kDelay))
            return; // room history is not archived again
    }
    qint64 time = Scheduler::instance().nowMs();
    const XmlElement delay = m.child(QStringLiteral("delay"), kDelay);
    if (!delay.isNull()) {
        const QDateTime stamp =
            QDateTime::fromString(delay.attribute(QStringLiteral("stamp")), Qt::ISODateWithMs);
        // A message kept for later delivery carries the time it was sent. A stamp later than
        // the arrival comes from a wrong clock: filed there, the message would stay below
        // every one that arrives after it, so it is filed at its arrival.
        if (stamp.isValid() && stamp.toMSecsSinceEpoch() < time)
            time = stamp.toMSecsSinceEpoch();
    }
    if (!id.isEmpty()) {
        // A stamped message may be one this installation filed before it was killed.
        if (!delay.isNull() && !groupchat)
            learnArchivedKeys(from.bare(), s->myJID().bare(), time - kRedeliveryWindowMs);
        const QString key = receivedKey(from.bare(), id, m.childText(QStringLiteral("body")));
        if (m_receivedKeys.contains(key))
            return;
        if (m_receivedKeys.size() > kRememberedIds * 4) {
            m_receivedKeys.clear();
            m_learnedPeers.clear();
        }
        m_receivedKeys.insert(key);
    }
    XmppArchivedMessage a;
    a.bareJidStr = from.bare();
    a.body = m.childText(QStringLiteral("body"));
    a.timestampMs = time;
    a.outgoing = false;
    a.messageStr = m.toString();
    a.resource = from.resource();
    a.streamBareJidStr = s->myJID().bare();
    m_storage->archiveMessage(a);
}

void XmppMessageArchiving::xmppStreamDidSendMessage(XmppStream *s, const XmlElement &m)
{
    if (!isArchivable(m))
        return;
    const XmppJID to = XmppJID::jidWithString(m.attribute(QStringLiteral("to")));
    if (!to.isValid())
        return;
    if (m.attribute(QStringLiteral("type")) == QLatin1String("groupchat")) {
        if (m_sentRoomMessageIds.size() > kRememberedIds)
            m_sentRoomMessageIds.clear();
        m_sentRoomMessageIds.insert(m.attribute(QStringLiteral("id")));
    }
    XmppArchivedMessage a;
    a.bareJidStr = to.bare();
    a.body = m.childText(QStringLiteral("body"));
    a.timestampMs = Scheduler::instance().nowMs();
    a.outgoing = true;
    a.messageStr = m.toString();
    a.streamBareJidStr = s->myJID().bare();
    m_storage->archiveMessage(a);
}

} // namespace platform
