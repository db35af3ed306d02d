/*
 * Turns roster stanzas into changes of the roster store and sends the user's own roster edits to
 * the server. A fetch is remembered by its id, and its reply replaces the stored roster; later
 * pushes update single contacts. addUser() and removeUser() only send, so the store follows when
 * the server pushes the change back. Presence stanzas set a contact's availability or bring
 * subscription requests.
 */
#include "platform/xmpp/XmppRoster.h"

#include "platform/xmpp/XmppRosterStorage.h"
#include "platform/xmpp/XmppStream.h"

namespace platform {

namespace {
const QString kRosterNs = QStringLiteral("jabber:iq:roster");
} // namespace

XmppRoster::XmppRoster(XmppRosterStorage *storage, QObject *parent)
    : XmppModule(parent), m_storage(storage)
{
}

QString XmppRoster::streamBare() const
{
    // Store rows are keyed by this bare address, which is empty while the module has no stream.
    return xmppStream() ? xmppStream()->myJID().bare() : QString();
}

void XmppRoster::fetchRoster()
{
    XmppStream *s = xmppStream();
    if (!s)
        return;
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("get"));
    // Only the latest id is kept, so after a second fetch the reply to the first no longer
    // replaces the stored roster.
    m_fetchId = s->generateUUID();
    iq.setAttribute(QStringLiteral("id"), m_fetchId);
    iq.addChild(XmlElement(QStringLiteral("query"), kRosterNs));
    s->sendElement(iq);
}

void XmppRoster::addUser(const QString &bareJid, const QString &nickname,
                         const QStringList &groups, bool subscribe)
{
    XmppStream *s = xmppStream();
    if (!s)
        return;
    XmlElement item(QStringLiteral("item"));
    item.setAttribute(QStringLiteral("jid"), bareJid);
    if (!nickname.isEmpty())
        item.setAttribute(QStringLiteral("name"), nickname);
    // The item carries the full list of groups, because a roster set replaces the contact's entry
    // on the server instead of adding to it.
    for (const QString &g : groups) {
        XmlElement group(QStringLiteral("group"));
        group.setText(g);
        item.addChild(group);
    }
    XmlElement query(QStringLiteral("query"), kRosterNs);
    query.addChild(item);
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("set"));
    iq.addChild(query);
    s->sendElement(iq);
    // The request goes out after the roster set, so the server has the name and groups before the
    // subscription starts to change the entry.
    if (subscribe) {
        XmlElement p(QStringLiteral("presence"));
        p.setAttribute(QStringLiteral("to"), bareJid);
        p.setAttribute(QStringLiteral("type"), QStringLiteral("subscribe"));
        s->sendElement(p);
    }
}

void XmppRoster::removeUser(const QString &bareJid)
{
    XmppStream *s = xmppStream();
    if (!s)
        return;
    XmlElement item(QStringLiteral("item"));
    item.setAttribute(QStringLiteral("jid"), bareJid);
    // This value turns the roster set into a deletion; the server also ends the presence
    // subscriptions in both directions. The stored row goes when the matching push reaches
    // writeItem().
    item.setAttribute(QStringLiteral("subscription"), QStringLiteral("remove"));
    XmlElement query(QStringLiteral("query"), kRosterNs);
    query.addChild(item);
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("set"));
    iq.addChild(query);
    s->sendElement(iq);
}

void XmppRoster::xmppStreamDidAuthenticate(XmppStream *)
{
    if (m_autoFetch)
        fetchRoster();
}

void XmppRoster::xmppStreamDidDisconnect(XmppStream *, const QString &)
{
    // A reply cannot arrive once the session is gone, so the id is dropped. The stored roster and
    // m_hasRoster stay as they were.
    m_fetchId.clear();
}

bool XmppRoster::xmppStreamDidReceiveIQ(XmppStream *s, const XmlElement &iq)
{
    const XmlElement query = iq.child(QStringLiteral("query"), kRosterNs);
    const QString type = iq.attribute(QStringLiteral("type"));
    const QString id = iq.attribute(QStringLiteral("id"));
    // The fetch reply is recognised by id before the push test below, which takes only the type
    // "set". An error reply is consumed too: the id is cleared, the stored roster stays and
    // didPopulateRoster() is not emitted.
    if (!m_fetchId.isEmpty() && id == m_fetchId) {
        m_fetchId.clear();
        if (type == QLatin1String("result") && !query.isNull()) {
            m_storage->replaceRoster(streamBare(), query.childrenNamed(QStringLiteral("item")));
            m_hasRoster = true;
            emit didPopulateRoster();
        }
        return true;
    }
    if (query.isNull() || type != QLatin1String("set"))
        return false;
    // A roster push is only believed from our own account (no sender means the server).
    const QString from = iq.attribute(QStringLiteral("from"));
    if (!from.isEmpty() && XmppJID::jidWithString(from).bare() != streamBare())
        return false;
    for (const XmlElement &item : query.childrenNamed(QStringLiteral("item")))
        m_storage->updateItem(streamBare(), item);
    // XMPP requires an answer to each set request, carrying the same id. A push without a sender
    // is answered without a "to", which addresses the server.
    XmlElement result(QStringLiteral("iq"));
    result.setAttribute(QStringLiteral("type"), QStringLiteral("result"));
    result.setAttribute(QStringLiteral("id"), id);
    if (!from.isEmpty())
        result.setAttribute(QStringLiteral("to"), from);
    s->sendElement(result);
    return true;
}

void XmppRoster::xmppStreamDidReceivePresence(XmppStream *s, const XmlElement &presence)
{
    const XmppJID from = XmppJID::jidWithString(presence.attribute(QStringLiteral("from")));
    if (!from.isValid())
        return;
    const QString type = presence.attribute(QStringLiteral("type"));
    const QString bare = from.bare();
    if (type == QLatin1String("subscribe")) {
        // The signal comes before the automatic answer, so listeners also hear of requests that
        // are accepted here.
        emit didReceivePresenceSubscriptionRequest(bare);
        if (m_autoAccept && m_storage->userForJID(bare, streamBare())) {
            XmlElement p(QStringLiteral("presence"));
            p.setAttribute(QStringLiteral("to"), bare);
            p.setAttribute(QStringLiteral("type"), QStringLiteral("subscribed"));
            s->sendElement(p);
        }
        return;
    }
    // A presence without a type means available. Other types, such as "subscribed" or "error", say
    // nothing about availability and leave the row alone.
    if (type.isEmpty() || type == QLatin1String("unavailable"))
        m_storage->setAvailable(streamBare(), bare, type.isEmpty());
}

} // namespace platform
