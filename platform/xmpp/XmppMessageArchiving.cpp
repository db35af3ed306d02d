#include "platform/xmpp/XmppMessageArchiving.h"

#include "platform/app/Scheduler.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"

#include <QDateTime>
#include <utility>

namespace platform {

namespace {
const QString kMucUser = QStringLiteral("http://jabber.org/protocol/muc#user");
const QString kDelay = QStringLiteral("urn:xmpp:delay");
constexpr int kRememberedIds = 500;

// The time a delay stamp gives, when it is earlier than now: a stamp later than the arrival
// comes from a wrong clock, and filed there the message would stay below every one that
// arrives after it.
qint64 stampedTime(const XmlElement &delay, qint64 now)
{
    if (delay.isNull())
        return now;
    const QDateTime stamp = QDateTime::fromString(delay.attribute(QStringLiteral("stamp")), Qt::ISODateWithMs);
    return stamp.isValid() && stamp.toMSecsSinceEpoch() < now ? stamp.toMSecsSinceEpoch() : now;
}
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

QString XmppMessageArchiving::filedKey(const QString &peer, bool outgoing, const QString &id, const QString &body)
{
    return peer + (outgoing ? QLatin1Char('>') : QLatin1Char('<')) + id + QLatin1Char('\n') + body;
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
        const std::optional<XmlElement> stanza = XmlElement::parse(filed.messageStr);
        const QString id = stanza ? stanza->attribute(QStringLiteral("id")) : QString();
        if (!id.isEmpty())
            m_filedKeys.insert(filedKey(peer, filed.outgoing, id, filed.body));
    }
}

bool XmppMessageArchiving::file(const QString &stream, const XmlElement &m, const XmppJID &peer, bool outgoing,
                                qint64 time, bool mayBeFiled)
{
    const QString id = m.attribute(QStringLiteral("id"));
    const QString body = m.childText(QStringLiteral("body"));
    QString key;
    if (!id.isEmpty()) {
        // A copy that may have been filed before (delivered again after the application was
        // killed, or read back from the server's archive) is looked up among what was filed.
        if (mayBeFiled)
            learnArchivedKeys(peer.bare(), stream, time - kRedeliveryWindowMs);
        key = filedKey(peer.bare(), outgoing, id, body);
        if (m_filedKeys.contains(key))
            return true;
    }
    XmppArchivedMessage a;
    a.bareJidStr = peer.bare();
    a.body = body;
    a.timestampMs = time;
    a.outgoing = outgoing;
    a.messageStr = m.toString();
    a.resource = outgoing ? QString() : peer.resource();
    a.streamBareJidStr = stream;
    if (!m_storage->archiveMessage(a))
        return false;
    // Remembered once filed: a copy that failed to be filed must be filed when it comes again.
    if (!key.isEmpty()) {
        if (m_filedKeys.size() > kRememberedIds * 4) {
            m_filedKeys.clear();
            m_learnedPeers.clear();
        }
        m_filedKeys.insert(key);
        if (m_storage->inBurst())
            m_burstKeys.append(key);
    }
    return true;
}

void XmppMessageArchiving::openBurst()
{
    m_storage->beginBurst();
    if (m_keepQueued)
        return;
    m_keepQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_keepQueued = false;
            keepBurst(xmppStream());
        },
        Qt::QueuedConnection);
}

void XmppMessageArchiving::keepBurst(XmppStream *s)
{
    if (!m_storage->inBurst())
        return;
    const QStringList keys = std::exchange(m_burstKeys, {});
    if (m_storage->commitBurst())
        return;
    for (const QString &key : keys)
        m_filedKeys.remove(key);
    refuse(s);
}

void XmppMessageArchiving::xmppStreamWillAcknowledge(XmppStream *s) { keepBurst(s); }

void XmppMessageArchiving::refuse(XmppStream *s)
{
    // Nothing of this connection may be acknowledged now: the server keeps the stanza and
    // brings it again to a later session.
    if (s)
        s->dropWithoutAcknowledging();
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
    // A message kept for later delivery carries the time it was sent; it may be one this
    // installation filed before it was killed.
    const XmlElement delay = m.child(QStringLiteral("delay"), kDelay);
    const qint64 time = stampedTime(delay, Scheduler::instance().nowMs());
    openBurst();
    if (!file(s->myJID().bare(), m, from, false, time, !delay.isNull() && !groupchat))
        refuse(s);
}

bool XmppMessageArchiving::fileForwarded(XmppStream *s, const XmlElement &forwarded)
{
    const XmlElement m = forwarded.child(QStringLiteral("message"));
    if (m.isNull() || !isArchivable(m) || m.attribute(QStringLiteral("type")) == QLatin1String("groupchat"))
        return true;
    const QString me = s->myJID().bare();
    const XmppJID from = XmppJID::jidWithString(m.attribute(QStringLiteral("from")));
    const XmppJID to = XmppJID::jidWithString(m.attribute(QStringLiteral("to")));
    const bool outgoing = from.isValid() && from.bare() == me;
    const XmppJID peer = outgoing ? to : from;
    // A copy of a conversation of another account's is not ours to file.
    if (!peer.isValid() || peer.bare() == me || (!outgoing && to.isValid() && to.bare() != me))
        return true;
    XmlElement delay = forwarded.child(QStringLiteral("delay"), kDelay);
    if (delay.isNull())
        delay = m.child(QStringLiteral("delay"), kDelay);
    const qint64 time = stampedTime(delay, Scheduler::instance().nowMs());
    openBurst();
    if (file(me, m, peer, outgoing, time, true))
        return true;
    refuse(s);
    return false;
}

bool XmppMessageArchiving::archiveSent(const XmlElement &m, const QString &streamBareJid)
{
    if (!isArchivable(m))
        return true;
    const XmppJID to = XmppJID::jidWithString(m.attribute(QStringLiteral("to")));
    if (!to.isValid())
        return false;
    if (m.attribute(QStringLiteral("type")) == QLatin1String("groupchat")) {
        if (m_sentRoomMessageIds.size() > kRememberedIds)
            m_sentRoomMessageIds.clear();
        m_sentRoomMessageIds.insert(m.attribute(QStringLiteral("id")));
    }
    return file(streamBareJid, m, to.bareJID(), true, Scheduler::instance().nowMs(), false);
}

void XmppMessageArchiving::xmppStreamDidSendMessage(XmppStream *s, const XmlElement &m)
{
    // A message from the outbox was filed when it was handed over.
    if (m_filedElsewhere && m_filedElsewhere(m.attribute(QStringLiteral("id"))))
        return;
    archiveSent(m, s->myJID().bare());
}

} // namespace platform
