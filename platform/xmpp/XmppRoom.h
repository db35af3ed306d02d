#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppJID.h"
#include "platform/xmpp/XmppModule.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <functional>

namespace platform {

class XmppRoomDelegate;
class XmppRoomStorage;

// One multi-user chat room (XEP-0045) on a stream: join, configure, invite, lists, room
// messages. Occupants go into the room store.
class XmppRoom : public XmppModule {
    Q_OBJECT
public:
    XmppRoom(XmppRoomStorage *storage, const XmppJID &roomJID, QObject *parent = nullptr);
    ~XmppRoom() override;

    void addDelegate(XmppRoomDelegate *delegate);
    void removeDelegate(XmppRoomDelegate *delegate);

    XmppJID roomJID() const { return m_roomJID; }
    QString myNickname() const { return m_nickname; }
    bool isJoined() const { return m_joined; }
    XmppRoomStorage *xmppRoomStorage() const { return m_storage; }

    // A <history maxstanzas="n"/> element for the join (0: no history).
    static XmlElement historyElement(int maxStanzas);
    // Sends the join presence to room/nickname; history may be a null element.
    bool joinRoomUsingNickname(const QString &nickname, const XmlElement &history = XmlElement(),
                               const QString &password = QString());
    void leaveRoom();
    // Answers the request's id.
    QString fetchConfigurationForm();
    // Submits a configuration form (its type becomes "submit"); a null form accepts the
    // default configuration (an instant room).
    void configureRoomUsingOptions(const XmlElement &form);
    // A submit form made from a received form, with the given fields' values replaced.
    static XmlElement submitFormFrom(const XmlElement &form,
                                     const QMap<QString, QStringList> &values = {});
    void inviteUser(const QString &bareJid, const QString &reason);
    void fetchBanList();
    void fetchMembersList();
    void fetchModeratorsList();
    // Sends a room message; through the sender when one is set (the outbox: kept on disk
    // before it goes, sent once), else straight on the stream.
    bool sendMessageWithBody(const QString &body);
    using Sender = std::function<bool(const XmlElement &message)>;
    void setMessageSender(Sender sender) { m_sender = std::move(sender); }

    void xmppStreamDidReceivePresence(XmppStream *, const XmlElement &presence) override;
    void xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &message) override;
    bool xmppStreamDidReceiveIQ(XmppStream *, const XmlElement &iq) override;
    void xmppStreamDidDisconnect(XmppStream *, const QString &) override;

signals:
    void joinedChanged(bool joined);

private:
    enum class Query { ConfigForm, Configure, BanList, MembersList, ModeratorsList };
    void fetchList(const QString &attribute, const QString &value, Query kind);
    void dispatch(const std::function<void(XmppRoomDelegate *)> &call);
    bool fromRoom(const XmlElement &stanza) const;

    XmppRoomStorage *m_storage;
    XmppJID m_roomJID;
    QString m_nickname;
    bool m_joined = false;
    QList<XmppRoomDelegate *> m_delegates;
    QHash<QString, Query> m_pending;
    Sender m_sender;
};

} // namespace platform
