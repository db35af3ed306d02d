/*
 * Takes part in one chat room over the XMPP stream: joins, leaves, invitations, queries and
 * messages go out as stanzas, and what the room sends back becomes calls to the delegates. Sending
 * a join or a leave does not change m_joined; that follows the room's own presence for us, or the
 * end of the stream. Occupants seen in presences go to the storage, while messages go straight to
 * the delegates. A query files its id and kind in m_pending before it is sent, and the answer with
 * that id picks the delegate method to call. Stanzas from other senders are left alone.
 */
#include "platform/xmpp/XmppRoom.h"

#include "platform/xmpp/XmppNamespaces.h"
#include "platform/xmpp/XmppRoomDelegate.h"
#include "platform/xmpp/XmppRoomStorage.h"
#include "platform/xmpp/XmppStream.h"

#include <QPointer>

namespace platform {

namespace {
// The owner namespace carries the configuration form both ways; the admin namespace carries the
// ban, member and moderator lists.
const QString kMucOwner = QStringLiteral("http://jabber.org/protocol/muc#owner");
const QString kMucAdmin = QStringLiteral("http://jabber.org/protocol/muc#admin");
} // namespace

// Keeps the bare address, so a JID that comes with a nickname names the same room. The storage
// must be there before presences arrive: they are filed in it without a check.
XmppRoom::XmppRoom(XmppRoomStorage *storage, const XmppJID &roomJID, QObject *parent)
    : XmppModule(parent), m_storage(storage), m_roomJID(roomJID.bareJID())
{
}

XmppRoom::~XmppRoom() = default;

void XmppRoom::addDelegate(XmppRoomDelegate *d)
{
    // A delegate added twice is still called once. The list holds plain pointers, so a delegate
    // has to be removed before it is destroyed.
    if (d && !m_delegates.contains(d))
        m_delegates.append(d);
}

void XmppRoom::removeDelegate(XmppRoomDelegate *d) { m_delegates.removeAll(d); }

void XmppRoom::dispatch(const std::function<void(XmppRoomDelegate *)> &call)
{
    // A delegate may add or remove delegates or destroy the room while it is called. The loop
    // therefore walks a copy, stops once the room is gone and passes over a delegate removed
    // meanwhile; one added meanwhile is first called at the next dispatch. Callers must touch no
    // member after a dispatch without a check of their own.
    QPointer<XmppRoom> self(this);
    const auto delegates = m_delegates;
    for (XmppRoomDelegate *d : delegates) {
        if (!self)
            return;
        if (m_delegates.contains(d))
            call(d);
    }
}

bool XmppRoom::fromRoom(const XmlElement &stanza) const
{
    // The bare addresses are compared, so a stanza passes whether the room itself sent it or one
    // of its occupants (room@host/nick).
    const XmppJID from = XmppJID::jidWithString(stanza.attribute(QStringLiteral("from")));
    return from.isValid() && from.bare() == m_roomJID.bare();
}

XmlElement XmppRoom::historyElement(int maxStanzas)
{
    XmlElement h(QStringLiteral("history"));
    h.setAttribute(QStringLiteral("maxstanzas"), QString::number(maxStanzas));
    return h;
}

// True means only that the stream took the presence. Whether the room lets us in is known when its
// presence for us arrives, see xmppStreamDidReceivePresence().
bool XmppRoom::joinRoomUsingNickname(const QString &nickname, const XmlElement &history,
                                     const QString &password)
{
    XmppStream *s = xmppStream();
    const XmppJID occupant =
        XmppJID::jidWithUser(m_roomJID.user(), m_roomJID.domain(), nickname);
    if (!s || !m_roomJID.isValid() || m_roomJID.user().isEmpty() || !occupant.isValid())
        return false;
    // Set before the presence goes out: the answer is recognised by this nickname when it carries
    // no status 110.
    m_nickname = occupant.resource();
    XmlElement x(QStringLiteral("x"), kMuc);
    if (!history.isNull())
        x.addChild(history);
    if (!password.isEmpty()) {
        XmlElement p(QStringLiteral("password"));
        p.setText(password);
        x.addChild(p);
    }
    XmlElement presence(QStringLiteral("presence"));
    presence.setAttribute(QStringLiteral("to"), occupant.full());
    presence.addChild(x);
    return s->sendElement(presence);
}

void XmppRoom::leaveRoom()
{
    // Works from the nickname, not from m_joined, so a join still unanswered can be withdrawn too.
    // m_joined stays as it is until the room answers with our unavailable presence.
    XmppStream *s = xmppStream();
    if (!s || m_nickname.isEmpty())
        return;
    XmlElement presence(QStringLiteral("presence"));
    presence.setAttribute(QStringLiteral("to"), m_roomJID.bare() + QLatin1Char('/') + m_nickname);
    presence.setAttribute(QStringLiteral("type"), QStringLiteral("unavailable"));
    s->sendElement(presence);
}

QString XmppRoom::fetchConfigurationForm()
{
    XmppStream *s = xmppStream();
    if (!s)
        return QString();
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("get"));
    iq.setAttribute(QStringLiteral("to"), m_roomJID.bare());
    const QString id = s->generateUUID();
    iq.setAttribute(QStringLiteral("id"), id);
    iq.addChild(XmlElement(QStringLiteral("query"), kMucOwner));
    // Noted before sending, so the id is known whenever the answer comes. The entry goes with its
    // answer or at the disconnection.
    m_pending.insert(id, Query::ConfigForm);
    s->sendElement(iq);
    return id;
}

// Builds the answer to a form by walking the form's own fields. With fields a=1 and b=x and the
// values {b: empty list, c: 9}, a goes back as 1, b goes without a value, and c is dropped because
// the form does not have it. A field missing from the values thus keeps what the room proposed.
XmlElement XmppRoom::submitFormFrom(const XmlElement &form, const QMap<QString, QStringList> &values)
{
    XmlElement submit(QStringLiteral("x"), kDataForm);
    submit.setAttribute(QStringLiteral("type"), QStringLiteral("submit"));
    for (const XmlElement &field : form.childrenNamed(QStringLiteral("field"))) {
        const QString var = field.attribute(QStringLiteral("var"));
        // Fixed fields are text for the reader, and a field without a name cannot be matched by
        // the room; neither is answered.
        if (var.isEmpty() || field.attribute(QStringLiteral("type")) == QLatin1String("fixed"))
            continue;
        XmlElement f(QStringLiteral("field"));
        f.setAttribute(QStringLiteral("var"), var);
        if (field.hasAttribute(QStringLiteral("type")))
            f.setAttribute(QStringLiteral("type"), field.attribute(QStringLiteral("type")));
        QStringList vals;
        if (values.contains(var)) {
            vals = values.value(var);
        } else {
            for (const XmlElement &v : field.childrenNamed(QStringLiteral("value")))
                vals << v.text();
        }
        for (const QString &v : vals) {
            XmlElement value(QStringLiteral("value"));
            value.setText(v);
            f.addChild(value);
        }
        submit.addChild(f);
    }
    return submit;
}

void XmppRoom::configureRoomUsingOptions(const XmlElement &form)
{
    XmppStream *s = xmppStream();
    if (!s)
        return;
    XmlElement x = form;
    // Without a form an empty submission is sent, which in the room protocol accepts the default
    // configuration and opens a newly created room.
    if (x.isNull()) {
        x = XmlElement(QStringLiteral("x"), kDataForm);
    } else {
        x.setXmlns(kDataForm);
    }
    x.setAttribute(QStringLiteral("type"), QStringLiteral("submit"));
    XmlElement query(QStringLiteral("query"), kMucOwner);
    query.addChild(x);
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("set"));
    iq.setAttribute(QStringLiteral("to"), m_roomJID.bare());
    const QString id = s->generateUUID();
    iq.setAttribute(QStringLiteral("id"), id);
    iq.addChild(query);
    m_pending.insert(id, Query::Configure);
    s->sendElement(iq);
}

void XmppRoom::inviteUser(const QString &bareJid, const QString &reason)
{
    XmppStream *s = xmppStream();
    const XmppJID to = XmppJID::jidWithString(bareJid);
    if (!s || !to.isValid())
        return;
    // The invitation is addressed to the room, which passes it on to the user named in the inner
    // element.
    XmlElement invite(QStringLiteral("invite"));
    invite.setAttribute(QStringLiteral("to"), to.bare());
    if (!reason.isEmpty()) {
        XmlElement r(QStringLiteral("reason"));
        r.setText(reason);
        invite.addChild(r);
    }
    XmlElement x(QStringLiteral("x"), kMucUser);
    x.addChild(invite);
    XmlElement message(QStringLiteral("message"));
    message.setAttribute(QStringLiteral("to"), m_roomJID.bare());
    message.addChild(x);
    s->sendElement(message);
}

// Shared by the three list queries: attribute and value say which users the room should list, and
// kind is kept under the id because the answer is told apart by it alone.
void XmppRoom::fetchList(const QString &attribute, const QString &value, Query kind)
{
    XmppStream *s = xmppStream();
    if (!s)
        return;
    XmlElement item(QStringLiteral("item"));
    item.setAttribute(attribute, value);
    XmlElement query(QStringLiteral("query"), kMucAdmin);
    query.addChild(item);
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("get"));
    iq.setAttribute(QStringLiteral("to"), m_roomJID.bare());
    const QString id = s->generateUUID();
    iq.setAttribute(QStringLiteral("id"), id);
    iq.addChild(query);
    m_pending.insert(id, kind);
    s->sendElement(iq);
}

void XmppRoom::fetchBanList()
{
    fetchList(QStringLiteral("affiliation"), QStringLiteral("outcast"), Query::BanList);
}
void XmppRoom::fetchMembersList()
{
    fetchList(QStringLiteral("affiliation"), QStringLiteral("member"), Query::MembersList);
}
void XmppRoom::fetchModeratorsList()
{
    fetchList(QStringLiteral("role"), QStringLiteral("moderator"), Query::ModeratorsList);
}

bool XmppRoom::sendMessageWithBody(const QString &text)
{
    XmppStream *s = xmppStream();
    if (!s)
        return false;
    XmlElement body(QStringLiteral("body"));
    body.setText(text);
    XmlElement message(QStringLiteral("message"));
    message.setAttribute(QStringLiteral("to"), m_roomJID.bare());
    message.setAttribute(QStringLiteral("type"), QStringLiteral("groupchat"));
    message.addChild(body);
    // A sender, when one is set, takes the message in place of the stream, and its answer is
    // returned.
    return m_sender ? m_sender(message) : s->sendElement(message);
}

void XmppRoom::xmppStreamDidReceivePresence(XmppStream *s, const XmlElement &presence)
{
    if (!fromRoom(presence))
        return;
    const XmppJID from = XmppJID::jidWithString(presence.attribute(QStringLiteral("from")));
    const QString type = presence.attribute(QStringLiteral("type"));
    const XmlElement x = presence.child(QStringLiteral("x"), kMucUser);
    QList<int> codes;
    for (const XmlElement &st : x.childrenNamed(QStringLiteral("status")))
        codes << st.attribute(QStringLiteral("code")).toInt();
    // Status 110 marks our own presence even when the room gave us another nickname; the
    // comparison covers a room that does not send the code.
    const bool self = codes.contains(110) || (!from.resource().isEmpty() && from.resource() == m_nickname);
    // Has to come before the storage and the join below: a refused join is answered from
    // room@host/nick with the nickname we asked for, so it would pass as our own presence and
    // count as joined.
    if (type == QLatin1String("error")) {
        return;
    }
    const XmlElement item = x.child(QStringLiteral("item"));
    // A presence from the bare room address belongs to no occupant. Our own is filed like the
    // others, so this comes before the test for self.
    if (!from.resource().isEmpty()) {
        XmppRoomOccupant o{m_roomJID.bare(), from.resource(),
                           XmppJID::jidWithString(item.attribute(QStringLiteral("jid"))).bare(),
                           item.attribute(QStringLiteral("role")),
                           item.attribute(QStringLiteral("affiliation"))};
        m_storage->handleOccupantPresence(s->myJID().bare(), o, type != QLatin1String("unavailable"));
    }
    if (!self)
        return;
    if (type == QLatin1String("unavailable")) {
        // Only the first unavailable presence after a join is announced; m_joined is reset before
        // anyone is told, so a listener sees the new state.
        if (m_joined) {
            m_joined = false;
            m_storage->clearRoom(s->myJID().bare(), m_roomJID.bare());
            emit joinedChanged(false);
            dispatch([this](XmppRoomDelegate *d) { d->xmppRoomDidLeave(this); });
        }
        return;
    }
    if (!m_joined) {
        m_joined = true;
        // The room has the last word on the nickname: asked for ann and answered with 110 from
        // room@host/ann2, we are ann2 from here on, and leaveRoom() uses that.
        m_nickname = from.resource();
        emit joinedChanged(true);
        QPointer<XmppRoom> guard(this);
        // Status 201 says that this join created the room. Delegates hear of the creation before
        // the join, and may destroy the room on hearing it, hence the guard.
        if (codes.contains(201))
            dispatch([this](XmppRoomDelegate *d) { d->xmppRoomDidCreate(this); });
        if (guard)
            dispatch([this](XmppRoomDelegate *d) { d->xmppRoomDidJoin(this); });
    }
}

void XmppRoom::xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &message)
{
    if (!fromRoom(message) || message.attribute(QStringLiteral("type")) != QLatin1String("groupchat"))
        return;
    // A change of subject comes as a groupchat message without a body and is not passed on as a
    // message.
    if (!message.hasChild(QStringLiteral("body")))
        return;
    // Empty when the room itself speaks and not an occupant.
    const QString nick =
        XmppJID::jidWithString(message.attribute(QStringLiteral("from"))).resource();
    dispatch([&](XmppRoomDelegate *d) { d->xmppRoomDidReceiveMessage(this, message, nick); });
}

bool XmppRoom::xmppStreamDidReceiveIQ(XmppStream *, const XmlElement &iq)
{
    const QString id = iq.attribute(QStringLiteral("id"));
    // Both tests come before the entry is taken: an answer with a known id but from elsewhere
    // leaves the query open for the room's real one. False leaves the stanza to others.
    if (!m_pending.contains(id) || !fromRoom(iq))
        return false;
    // Taken out before the delegates are called, so a repeated answer finds nothing and a delegate
    // may start a new query at once.
    const Query kind = m_pending.take(id);
    const bool ok = iq.attribute(QStringLiteral("type")) == QLatin1String("result");
    switch (kind) {
    case Query::ConfigForm: {
        const XmlElement form = iq.child(QStringLiteral("query"), kMucOwner)
                                    .child(QStringLiteral("x"), kDataForm);
        // An answer without a data form (or an error) gives no form to fill.
        if (ok && !form.isNull())
            dispatch([&](XmppRoomDelegate *d) { d->xmppRoomDidFetchConfigurationForm(this, form); });
        break;
    }
    case Query::Configure:
        // Unlike the fetches, which stay silent on an error, this reports failure too, through ok.
        dispatch([&](XmppRoomDelegate *d) { d->xmppRoomDidConfigure(this, ok); });
        break;
    case Query::BanList:
    case Query::MembersList:
    case Query::ModeratorsList: {
        if (!ok)
            break;
        const QList<XmlElement> items =
            iq.child(QStringLiteral("query"), kMucAdmin).childrenNamed(QStringLiteral("item"));
        dispatch([&](XmppRoomDelegate *d) {
            if (kind == Query::BanList)
                d->xmppRoomDidFetchBanList(this, items);
            else if (kind == Query::MembersList)
                d->xmppRoomDidFetchMembersList(this, items);
            else
                d->xmppRoomDidFetchModeratorsList(this, items);
        });
        break;
    }
    }
    return true;
}

void XmppRoom::xmppStreamDidDisconnect(XmppStream *, const QString &)
{
    // Answers to these queries belong to the session that ended; their delegates are not told. A
    // lost stream is announced by joinedChanged(false) alone, without xmppRoomDidLeave(), and the
    // nickname is kept.
    m_pending.clear();
    if (m_joined) {
        m_joined = false;
        emit joinedChanged(false);
    }
}

} // namespace platform
