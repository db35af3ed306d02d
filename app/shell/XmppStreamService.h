#pragma once

#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppMUCDelegate.h"
#include "platform/xmpp/XmppRoomDelegate.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace platform {
class XmppMUC;
class XmppMessageArchiveManagement;
class XmppMessageArchiving;
class XmppMessageCarbons;
class XmppOutbox;
class XmppReconnect;
class XmppRoom;
class XmppRoomStorage;
class XmppRoster;
class XmppRosterStorage;
class XmppStream;
class XmppvCardAvatarModule;
class XmppvCardStorage;
class XmppvCardTempModule;
}

// The application's chat stream and its modules, owned for the whole run: builds and tears
// down the stack, connects with the stored account, announces presence, rejoins the rooms
// found in the message archive, accepts room invitations and signals incoming messages.
// The application delegate forwards its chat operations and accessors here.
class XmppStreamService : public QObject,
                          public platform::XmppStreamDelegate,
                          public platform::XmppMUCDelegate,
                          public platform::XmppRoomDelegate {
    Q_OBJECT
public:
    explicit XmppStreamService(QObject *parent = nullptr);
    ~XmppStreamService() override;

    // Builds the stack (stream, reconnect, profile cards and avatars, roster, archive,
    // multi-user chat, room store). Replaces a stack that is still there.
    void setupXmppStream();
    // Tears the stack down; the multi-user-chat module and the room store stay until the
    // next setupXmppStream.
    void clearXmppStream();
    // Connects with the stored account ("OAuserName", "OApassword") to the configured chat
    // host and port; answers whether the connection was started.
    bool connect();
    // Sends an unavailable presence, then disconnects.
    void disconnect();
    // Tears the stack down, closes every chat store (the room store included), deletes
    // the files of the chat store folder and builds the stack again, so no store file is
    // deleted while open. Answers whether the folder was emptied.
    bool resetChatStores();

    // Sends a chat or room message the way the person's messages go: kept on disk until the
    // server has it (sent again otherwise, the next session or the next start), filed as
    // sent at once, online or not. False when it could not be kept.
    bool sendMessage(const platform::XmlElement &message);
    // Whether the server refused the message of that id (in this run or an earlier one): it
    // was not delivered and does not go again. Known for earlier runs once refusalsRead().
    bool wasRefused(const QString &id) const;
    // The condition a room refused this session's last join with (e.g. "conflict": the
    // nickname is in use); empty when it did not.
    QString roomRefusal(const QString &roomJid) const;

    // Joins (or rejoins) a room with the account name as nickname and no history.
    void joinRoom(const QString &roomJid);

    platform::XmppStream *xmppStream() const { return m_stream.get(); }
    platform::XmppReconnect *xmppReconnect() const { return m_reconnect.get(); }
    platform::XmppvCardStorage *xmppvCardCoreDataStorage() const { return m_vCardStorage.get(); }
    platform::XmppvCardTempModule *xmppvCardTempModule() const { return m_vCardTemp.get(); }
    platform::XmppvCardAvatarModule *xmppvCardAvatarModule() const { return m_vCardAvatar.get(); }
    platform::XmppRosterStorage *xmppRosterStorage() const { return m_rosterStorage; }
    platform::XmppRoster *xmppRoster() const { return m_roster.get(); }
    platform::XmppMessageArchivingStorage *xmppMessageArchivingCoreDataStorage() const
    {
        return m_archiveStorage.get();
    }
    platform::XmppMessageArchiving *xmppMessageArchivingModule() const { return m_archiving.get(); }
    platform::XmppOutbox *xmppOutbox() const { return m_outbox.get(); }
    platform::XmppMessageCarbons *xmppMessageCarbons() const { return m_carbons.get(); }
    platform::XmppMessageArchiveManagement *xmppMessageArchiveManagement() const { return m_mam.get(); }
    platform::XmppMUC *xmppMUC() const { return m_muc.get(); }
    platform::XmppRoomStorage *roomStorage() const { return m_roomStorage; }
    // The room objects this service joined (rejoins and invitations).
    QList<platform::XmppRoom *> rooms() const;
    // The archived contacts fetched at the last authentication, least recently active first.
    QList<platform::XmppArchivedContact> archivedContacts() const { return m_archivedContacts; }

    // Certificates to trust for the chat server's TLS (besides the system's).
    void setTrustedCertificateFile(const QString &path);

    // Stream callbacks.
    void xmppStreamDidConnect(platform::XmppStream *) override;
    void xmppStreamDidAuthenticate(platform::XmppStream *) override;
    void xmppStreamDidReceiveMessage(platform::XmppStream *,
                                     const platform::XmlElement &message) override;
    // Multi-user-chat callback.
    void xmppMUCDidReceiveRoomInvitation(platform::XmppMUC *, const platform::XmlElement &,
                                         const platform::XmppJID &room) override;

signals:
    // A message handed to sendMessage() is on disk and filed: it goes.
    void messageKept(const QString &id);
    // A message handed to sendMessage() could not be kept (the disk refused it): nothing of
    // it was shown or sent.
    void messageNotKept(const QString &id);
    // The server refused a message sent (the recipient does not exist, the room will not take
    // it): it was not delivered.
    void messageRefused(const QString &id, const QString &condition);
    // The refusals of earlier runs were read (wasRefused() answers for them from now on).
    void refusalsRead();
    // A room refused the join (see roomRefusal()): what waited for it was refused.
    void roomRefused(const QString &roomJid, const QString &condition);

private:
    // Builds the stack; with openStores, the stores' first openings begin at once.
    void buildXmppStream(bool openStores);
    std::unique_ptr<platform::XmppStream> m_stream;
    std::unique_ptr<platform::XmppReconnect> m_reconnect;
    std::unique_ptr<platform::XmppvCardStorage> m_vCardStorage;
    std::unique_ptr<platform::XmppvCardTempModule> m_vCardTemp;
    std::unique_ptr<platform::XmppvCardAvatarModule> m_vCardAvatar;
    platform::XmppRosterStorage *m_rosterStorage = nullptr;
    std::unique_ptr<platform::XmppRoster> m_roster;
    std::unique_ptr<platform::XmppMessageArchivingStorage> m_archiveStorage;
    std::unique_ptr<platform::XmppMessageArchiving> m_archiving;
    std::unique_ptr<platform::XmppOutbox> m_outbox;
    std::unique_ptr<platform::XmppMessageCarbons> m_carbons;
    std::unique_ptr<platform::XmppMessageArchiveManagement> m_mam;
    std::unique_ptr<platform::XmppMUC> m_muc;
    platform::XmppRoomStorage *m_roomStorage = nullptr;
    QList<QPointer<platform::XmppRoom>> m_rooms;
    QList<platform::XmppArchivedContact> m_archivedContacts;
    QString m_caFile;
};
