#include "platform/xmpp/XmppMessageArchiving.h"

#include "platform/app/Scheduler.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppNamespaces.h"
#include "platform/xmpp/XmppStream.h"

#include <QDateTime>
#include <QPointer>
#include <utility>

namespace platform {

namespace {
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

QString XmppMessageArchiving::trustedStanzaId(const XmlElement &m, const QString &account) const
{
    if (!m_stanzaIdsTrusted)
        return QString();
    for (const XmlElement &sid : m.childrenNamed(QStringLiteral("stanza-id"), kStableIds)) {
        if (sid.attribute(QStringLiteral("by")) == account)
            return sid.attribute(QStringLiteral("id"));
    }
    return QString();
}

XmppArchivedMessage XmppMessageArchiving::record(const QString &stream, const XmlElement &m, const XmppJID &peer,
                                                 bool outgoing, qint64 time, const QString &stanzaId)
{
    // The sender's own id for the message: its origin id where it gives one (the id
    // attribute may be rewritten on the way), else the id attribute.
    const QString origin = m.child(QStringLiteral("origin-id"), kStableIds).attribute(QStringLiteral("id"));
    const QString id = origin.isEmpty() ? m.attribute(QStringLiteral("id")) : origin;
    XmppArchivedMessage a;
    a.bareJidStr = peer.bare();
    a.body = m.childText(QStringLiteral("body"));
    a.timestampMs = time;
    a.outgoing = outgoing;
    a.messageStr = m.toString();
    a.resource = outgoing ? QString() : peer.resource();
    a.streamBareJidStr = stream;
    a.filingKey = XmppMessageArchivingStorage::filingKey(outgoing, id, a.body);
    a.stanzaId = stanzaId;
    return a;
}

bool XmppMessageArchiving::file(const QString &stream, const XmlElement &m, const XmppJID &peer, bool outgoing,
                                qint64 time, const QString &stanzaId, XmppMessageArchivingStorage::Cursor after)
{
    return m_storage->fileMessage(record(stream, m, peer, outgoing, time, stanzaId), std::move(after)) !=
           XmppMessageArchivingStorage::Filing::Failed;
}

XmppMessageArchivingStorage::Cursor XmppMessageArchiving::cursor(const QString &peer)
{
    XmppMessageArchivingStorage::Cursor &c = m_archiveCursors[peer];
    if (!c)
        c = std::make_shared<std::optional<qint64>>();
    return c;
}

void XmppMessageArchiving::beginArchiveRun(const QString &stream, const QString &checkpoint)
{
    m_archiveCursors.clear();
    m_storage->beginArchiveRun();
    if (const auto row = m_storage->archivedRow(stream, checkpoint))
        *cursor(row->first) = row->second;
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
    // The commit runs on the store's thread; until it answered the stream writes nothing
    // (an answer to the server's <r/> would count the burst).
    QPointer<XmppStream> stream(s);
    if (s)
        s->holdWrites();
    m_storage->commitBurstLater([stream](bool committed) {
        if (!stream)
            return;
        if (!committed)
            refuse(stream);
        stream->releaseWrites();
    });
}

bool XmppMessageArchiving::fileCheckpoint(const QString &streamBareJid, const QString &archiveId)
{
    openBurst();
    return m_storage->setArchiveCheckpoint(streamBareJid, archiveId);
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
    // A message kept for later delivery carries the time it was sent.
    const XmlElement delay = m.child(QStringLiteral("delay"), kDelay);
    const qint64 time = stampedTime(delay, Scheduler::instance().nowMs());
    openBurst();
    const QString me = s->myJID().bare();
    if (!file(me, m, from, false, time, groupchat ? QString() : trustedStanzaId(m, me)))
        refuse(s);
}

bool XmppMessageArchiving::fileForwarded(XmppStream *s, const XmlElement &forwarded,
                                         const std::optional<QString> &archiveId)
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
    // The archive's results come in its order: each goes after the one before it.
    const bool filed = !archiveId ? file(me, m, peer, outgoing, time, trustedStanzaId(m, me))
                                  : file(me, m, peer, outgoing, time, *archiveId, cursor(peer.bare()));
    if (filed)
        return true;
    refuse(s);
    return false;
}

std::optional<XmppJID> XmppMessageArchiving::sentTo(const XmlElement &m)
{
    const XmppJID to = XmppJID::jidWithString(m.attribute(QStringLiteral("to")));
    if (!to.isValid())
        return std::nullopt;
    if (m.attribute(QStringLiteral("type")) == QLatin1String("groupchat")) {
        if (m_sentRoomMessageIds.size() > kRememberedIds)
            m_sentRoomMessageIds.clear();
        m_sentRoomMessageIds.insert(m.attribute(QStringLiteral("id")));
    }
    return to.bareJID();
}

bool XmppMessageArchiving::archiveSent(const XmlElement &m, const QString &streamBareJid)
{
    if (!isArchivable(m))
        return true;
    const std::optional<XmppJID> to = sentTo(m);
    return to && file(streamBareJid, m, *to, true, Scheduler::instance().nowMs(), QString());
}

void XmppMessageArchiving::archiveSentLater(const XmlElement &m, const QString &streamBareJid,
                                            std::function<void(bool filed)> done)
{
    if (!isArchivable(m)) {
        done(true);
        return;
    }
    const std::optional<XmppJID> to = sentTo(m);
    if (!to) {
        done(false);
        return;
    }
    const qint64 now = Scheduler::instance().nowMs();
    m_storage->fileMessageLater(
        [streamBareJid, m, peer = *to, now] { return record(streamBareJid, m, peer, true, now, QString()); },
        [done = std::move(done)](XmppMessageArchivingStorage::Filing filing) {
            done(filing != XmppMessageArchivingStorage::Filing::Failed);
        });
}

void XmppMessageArchiving::xmppStreamDidSendMessage(XmppStream *s, const XmlElement &m)
{
    // A message from the outbox was filed when it was handed over.
    if (m_filedElsewhere && m_filedElsewhere(m.attribute(QStringLiteral("id"))))
        return;
    archiveSent(m, s->myJID().bare());
}

} // namespace platform
