/*
 * Reads a message archive page by page to learn which of the sought ids the server already holds.
 * begin() loads the addresses, nextPeer() picks one, ask() sends the question for one page,
 * handleMessage() moves matching ids from m_left to m_found, and handleIQ() chooses between
 * another page, another address and the end. m_iqId is both the id awaited and the running flag. A
 * page's results must reach handleMessage() before its closing iq reaches handleIQ(), which judges
 * by what is left.
 */
#include "platform/xmpp/XmppSentArchiveCheck.h"

#include "platform/xmpp/XmppJID.h"
#include "platform/xmpp/XmppMessageArchiveManagement.h"
#include "platform/xmpp/XmppNamespaces.h"
#include "platform/xmpp/XmppStream.h"

#include <QDateTime>

namespace platform {

namespace {

// The ids the sender gave a message: its origin id, then its own.
QStringList ownIds(const XmlElement &sent)
{
    QStringList ids;
    for (const QString &id : {sent.child(QStringLiteral("origin-id"), kStableIds).attribute(QStringLiteral("id")),
                              sent.attribute(QStringLiteral("id"))}) {
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}
} // namespace

bool XmppSentArchiveCheck::start(XmppStream *stream, const QHash<QString, Sought> &byPeer)
{
    return begin(stream, byPeer, QString());
}

bool XmppSentArchiveCheck::startInRoom(XmppStream *stream, const QString &room, const QString &nickname,
                                       const Sought &sought)
{
    // An empty nickname is refused because ask() and handleMessage() take it to mean the account's
    // archive; a check already running is then left as it was.
    return !nickname.isEmpty() && begin(stream, {{room, sought}}, nickname);
}

bool XmppSentArchiveCheck::begin(XmppStream *stream, const QHash<QString, Sought> &byPeer, const QString &nickname)
{
    reset();
    m_found.clear();
    m_nickname = nickname;
    m_left = byPeer;
    // An empty address must not get in: nextPeer() reads an empty m_peer as none, so it would
    // never remove that entry and would pick it again.
    m_left.removeIf([](const auto &entry) { return entry.key().isEmpty() || entry.value().ids.isEmpty(); });
    nextPeer(stream);
    return isRunning();
}

// m_found stays, so ids found before giving up can still be read; begin() clears it.
void XmppSentArchiveCheck::reset()
{
    m_left.clear();
    m_peer.clear();
    m_iqId.clear();
    m_queryId.clear();
}

void XmppSentArchiveCheck::nextPeer(XmppStream *stream)
{
    m_iqId.clear();
    m_queryId.clear();
    // Whatever was not found at the finished address is dropped here and so stays out of found().
    if (!m_peer.isEmpty())
        m_left.remove(m_peer);
    m_peer.clear();
    if (m_left.isEmpty())
        return;
    m_peer = m_left.begin().key();
    m_pages = 0;
    ask(stream, QString());
}

void XmppSentArchiveCheck::ask(XmppStream *stream, const QString &from)
{
    m_queryId = stream->generateUUID();
    // A room's archive is the room's conversation: it is asked at the room's address.
    const bool room = !m_nickname.isEmpty();
    QList<QPair<QString, QString>> fields;
    if (!room)
        fields.append({QStringLiteral("with"), m_peer});
    const bool forward = byTime();
    if (forward) {
        // With sinceMs 1,000,000 the start is 400,000, sent as 1970-01-01T00:06:40Z.
        const qint64 startMs = m_left.value(m_peer).sinceMs - kClockMarginMs;
        fields.append({QStringLiteral("start"), QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC).toString(Qt::ISODate)});
    }
    XmlElement iq = XmppMessageArchiveManagement::query(
        stream->generateUUID(), m_queryId, fields, kPageSize,
        forward ? XmppMessageArchiveManagement::Page::After : XmppMessageArchiveManagement::Page::Before, from);
    if (room)
        iq.setAttribute(QStringLiteral("to"), m_peer);
    ++m_pages;
    if (stream->sendElement(iq)) {
        m_iqId = iq.attribute(QStringLiteral("id"));
    } else {
        // m_iqId is still empty here, so isRunning() is false and the addresses not yet read are
        // given up too.
        m_left.clear();
        m_peer.clear();
        m_queryId.clear();
    }
}

bool XmppSentArchiveCheck::handleIQ(XmppStream *stream, const XmlElement &iq)
{
    if (m_iqId.isEmpty() || iq.attribute(QStringLiteral("id")) != m_iqId)
        return false;
    m_iqId.clear();
    const XmppMessageArchiveManagement::Fin fin = XmppMessageArchiveManagement::fin(iq);
    if (!fin.answered) {
        // No archive (or none for this question): nothing more can be learnt from it.
        m_left.clear();
        m_peer.clear();
        m_queryId.clear();
        return true;
    }
    const bool forward = byTime();
    const QString next = forward ? fin.last : fin.first;
    // m_pages already counts the page just answered, so an address with a known time ends after 50
    // pages of 100, 5,000 results asked for, and one without after 500.
    if (m_left.value(m_peer).ids.isEmpty() || fin.complete || next.isEmpty() ||
        m_pages >= (forward ? kPagesFromTime : kPagesWithoutTime))
        nextPeer(stream);
    else
        ask(stream, next);
    return true;
}

QStringList XmppSentArchiveCheck::sentIds(const XmlElement &message, const QString &queryId, const QString &account)
{
    const XmlElement sent =
        XmppMessageArchiveManagement::forwardedResult(message, queryId, account).child(QStringLiteral("message"));
    // The conversation holds the peer's messages too; only those sent from the account's bare
    // address count.
    if (sent.isNull() || XmppJID::jidWithString(sent.attribute(QStringLiteral("from"))).bare() != account)
        return {};
    return ownIds(sent);
}

QStringList XmppSentArchiveCheck::sentIdsInRoom(const XmlElement &message, const QString &queryId, const QString &room,
                                                const QString &nickname)
{
    // The room's archive speaks as the room.
    if (XmppJID::jidWithString(message.attribute(QStringLiteral("from"))).full() != room)
        return {};
    const XmlElement sent =
        XmppMessageArchiveManagement::forwardedResult(message, queryId, room).child(QStringLiteral("message"));
    const XmppJID from = XmppJID::jidWithString(sent.attribute(QStringLiteral("from")));
    if (sent.isNull() || from.bare() != room || from.resource() != nickname)
        return {};
    return ownIds(sent);
}

void XmppSentArchiveCheck::handleMessage(XmppStream *stream, const XmlElement &message)
{
    if (m_queryId.isEmpty())
        return;
    const auto left = m_left.find(m_peer);
    if (left == m_left.end())
        return;
    const QStringList ids = m_nickname.isEmpty() ? sentIds(message, m_queryId, stream->myJID().bare())
                                                 : sentIdsInRoom(message, m_queryId, m_peer, m_nickname);
    // Stops at the first sought id, so one message adds one entry even when its origin id and its
    // own id are equal or both sought.
    for (const QString &id : ids) {
        if (left->ids.remove(id)) {
            m_found << id;
            return;
        }
    }
}

} // namespace platform
