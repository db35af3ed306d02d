#include "shell/XmppStreamService.h"

#include "account/OAAcountTool.h"
#include "data/ServerConfig.h"
#include "data/YWDataBase.h"
#include "platform/app/Application.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/media/SystemSound.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppMUC.h"
#include "platform/xmpp/XmppMessageArchiveManagement.h"
#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageCarbons.h"
#include "platform/xmpp/XmppOutbox.h"
#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppRoom.h"
#include "platform/xmpp/XmppRoomStorage.h"
#include "platform/xmpp/XmppRoster.h"
#include "platform/xmpp/XmppRosterStorage.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppvCardAvatarModule.h"
#include "platform/xmpp/XmppvCardStorage.h"
#include "platform/xmpp/XmppvCardTempModule.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>
#include <memory>

namespace {
constexpr int kInvitationDelayMs = 500;
const QString kMyJidUserKey = QStringLiteral("kXmppMyJidUser");
const QString kResourceKey = QStringLiteral("kXmppResource");
// When the account first had a session here: an archive with nothing filed yet catches up
// from there.
const QString kCatchUpFloorKey = QStringLiteral("kXmppCatchUpFloor");
// How far before the latest filed message the server's archive is read again: what arrives
// at about the same time may be filed out of the server's order, and the copies filed
// already are recognised and skipped.
constexpr qint64 kCatchUpOverlapMs = platform::XmppMessageArchiving::kRedeliveryWindowMs;

// The chat resource of this installation, made once and kept: every session of the
// application binds the same one. A session that ended without closing its stream (the
// process killed, a crash, a power cut) is held by the server for resumption, and messages
// to the account queue there; libstrophe cannot hand its resumption state to a new process,
// so a restart cannot resume it. Binding the same resource replaces that session instead:
// the server closes it (prosody's default for a resource conflict) and, the account having
// no other session, hands the messages it held to offline storage, from which the new
// session receives them in order after its first presence, followed by those sent
// meanwhile. A random resource per start would leave them with the held session until it
// expired and was bounced to their senders. The connection stays resumable within the
// process, after a dropped network.
QString installationResource()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    QString resource = defaults.stringForKey(kResourceKey);
    if (resource.isEmpty()) {
        resource = QStringLiteral("anlan-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        defaults.setObject(resource, kResourceKey);
        defaults.synchronize();
    }
    return resource;
}
} // namespace

XmppStreamService::XmppStreamService(QObject *parent) : QObject(parent) {}

XmppStreamService::~XmppStreamService()
{
    clearXmppStream();
    m_rooms.clear();
    m_muc.reset();
}

void XmppStreamService::setTrustedCertificateFile(const QString &path)
{
    m_caFile = path;
    if (m_stream)
        m_stream->setTrustedCertificateFile(path);
}

void XmppStreamService::setupXmppStream() { buildXmppStream(true); }

void XmppStreamService::buildXmppStream(bool openStores)
{
    if (m_stream)
        clearXmppStream();

    m_stream = std::make_unique<platform::XmppStream>();
    m_stream->addDelegate(this);
    if (const QString ca = m_caFile.isEmpty() ? ServerConfig::chatCertificate() : m_caFile; !ca.isEmpty())
        m_stream->setTrustedCertificateFile(ca);

    m_reconnect = std::make_unique<platform::XmppReconnect>();
    m_reconnect->activate(m_stream.get());

    m_vCardStorage = std::make_unique<platform::XmppvCardStorage>();
    m_vCardTemp = std::make_unique<platform::XmppvCardTempModule>(m_vCardStorage.get());
    m_vCardAvatar = std::make_unique<platform::XmppvCardAvatarModule>(m_vCardTemp.get());
    m_vCardAvatar->activate(m_stream.get());
    m_vCardTemp->activate(m_stream.get());

    m_rosterStorage = &platform::XmppRosterStorage::sharedInstance();
    m_roster = std::make_unique<platform::XmppRoster>(m_rosterStorage);
    m_roster->activate(m_stream.get());
    m_roster->setAutoAcceptKnownPresenceSubscriptionRequests(true);
    m_roster->setAutoFetchRoster(true);

    m_archiveStorage = std::make_unique<platform::XmppMessageArchivingStorage>();
    // The first opening of the file (made, its tables and log) waits for the disk: begun now,
    // on the store's thread, it is done before the login needs it. A stack rebuilt on an
    // emptied folder makes no file before it is used: its opening begins at the next connect.
    if (openStores)
        m_archiveStorage->whenOpen(nullptr);
    m_archiving = std::make_unique<platform::XmppMessageArchiving>(m_archiveStorage.get());
    m_archiving->setClientSideMessageArchivingOnly(true);
    m_archiving->activate(m_stream.get());

    m_outbox = std::make_unique<platform::XmppOutbox>(platform::ChatStoreSchema::outboxPath());
    m_archiving->setFiledElsewhere([outbox = QPointer<platform::XmppOutbox>(m_outbox.get())](const QString &id) {
        return outbox && outbox->isPending(id);
    });
    // At open the outbox offers again what it holds: a message kept there but not filed (the
    // application ended between the two writes) is filed then, once: the archive knows a
    // message it has by its filing key (its id and text), so a copy filed before the end is
    // not filed again. The archive commits on its own thread and answers when it did.
    m_outbox->setFiling([this](const platform::XmlElement &message, bool, std::function<void(bool)> done) {
        if (!m_archiving || !m_archiveStorage) {
            done(false);
            return;
        }
        const QString me = m_stream && m_stream->myJID().isValid()
                               ? m_stream->myJID().bare()
                               : platform::XmppJID::jidWithUser(OAAcountTool::getOAUserName(), ServerConfig::chatDomain(),
                                                      QString())
                                     .bare();
        m_archiving->archiveSentLater(message, me, std::move(done));
    });
    m_outbox->activate(m_stream.get());
    QObject::connect(m_outbox.get(), &platform::XmppOutbox::kept, this, &XmppStreamService::messageKept);
    QObject::connect(m_outbox.get(), &platform::XmppOutbox::notKept, this, &XmppStreamService::messageNotKept);
    QObject::connect(m_outbox.get(), &platform::XmppOutbox::refused, this, &XmppStreamService::messageRefused);
    QObject::connect(m_outbox.get(), &platform::XmppOutbox::loaded, this, &XmppStreamService::refusalsRead);
    QObject::connect(m_outbox.get(), &platform::XmppOutbox::roomRefused, this, &XmppStreamService::roomRefused);

    m_carbons = std::make_unique<platform::XmppMessageCarbons>(m_archiving.get());
    m_carbons->activate(m_stream.get());
    m_mam = std::make_unique<platform::XmppMessageArchiveManagement>(m_archiving.get());
    m_mam->setCatchUpFrom([this]() -> std::optional<qint64> {
        if (!m_stream || !m_archiveStorage)
            return std::nullopt;
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        const QString key = kCatchUpFloorKey + QLatin1Char('.') + m_stream->myJID().bare();
        qint64 floor = defaults.objectForKey(key).toLongLong();
        if (floor <= 0) {
            floor = platform::Scheduler::instance().nowMs();
            defaults.setObject(floor, key);
            defaults.synchronize();
        }
        const std::optional<qint64> latest = m_archiveStorage->latestTimestamp(m_stream->myJID().bare());
        return qMax(floor, latest.value_or(floor)) - kCatchUpOverlapMs;
    });
    m_mam->activate(m_stream.get());

    m_stream->setEnableBackgroundingOnSocket(true);

    // A stack built again replaces the room module and the rooms of the previous one.
    for (const auto &room : std::as_const(m_rooms))
        delete room.data();
    m_rooms.clear();
    m_muc = std::make_unique<platform::XmppMUC>();
    m_muc->activate(m_stream.get());
    m_muc->addDelegate(this);
    m_archiving->setRoomNicknameProvider(
        [muc = QPointer<platform::XmppMUC>(m_muc.get())](const QString &room) {
            return muc ? muc->nicknameForRoom(room) : QString();
        });

    m_roomStorage = &platform::XmppRoomStorage::sharedInstance();
}

void XmppStreamService::clearXmppStream()
{
    if (!m_stream)
        return;
    m_stream->removeDelegate(this);
    m_stream->disconnect();
    m_reconnect->deactivate();
    m_vCardTemp->deactivate();
    m_vCardAvatar->deactivate();
    m_roster->deactivate();
    m_archiving->deactivate();
    m_outbox->deactivate();
    m_carbons->deactivate();
    m_mam->deactivate();

    m_reconnect.reset();
    m_vCardAvatar.reset();
    m_vCardTemp.reset();
    m_vCardStorage.reset();
    m_roster.reset();
    m_rosterStorage = nullptr;
    m_mam.reset();
    m_carbons.reset();
    m_outbox.reset();
    m_archiving.reset();
    m_archiveStorage.reset();
    // The rooms and the room module listen to the stream that goes now.
    for (const auto &room : std::as_const(m_rooms)) {
        if (room)
            room->deactivate();
    }
    if (m_muc)
        m_muc->deactivate();
    m_stream.reset();
}

bool XmppStreamService::connect()
{
    const QString user = OAAcountTool::getOAUserName();
    const QString password = OAAcountTool::getOAPassWord();
    if (user.isNull() || password.isNull() || !m_stream)
        return false;
    if (m_archiveStorage)
        m_archiveStorage->whenOpen(nullptr);
    m_stream->setHostName(ServerConfig::chatHost());
    m_stream->setHostPort(ServerConfig::chatPort());
    m_stream->setMyJID(platform::XmppJID::jidWithUser(user, ServerConfig::chatDomain(), installationResource()));
    if (!m_stream->connectWithTimeout(platform::XmppStream::kTimeoutNone))
        return false;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(user, kMyJidUserKey);
    defaults.synchronize();
    return true;
}

void XmppStreamService::disconnect()
{
    if (!m_stream)
        return;
    platform::XmlElement presence(QStringLiteral("presence"));
    presence.setAttribute(QStringLiteral("type"), QStringLiteral("unavailable"));
    m_stream->sendElement(presence);
    m_stream->disconnect();
}

bool XmppStreamService::resetChatStores()
{
    clearXmppStream();
    // Every store of the folder closes its file before the files go.
    platform::XmppRosterStorage::sharedInstance().close();
    platform::XmppRoomStorage::sharedInstance().close();
    for (const auto &room : std::as_const(m_rooms))
        delete room.data();
    m_rooms.clear();
    m_muc.reset();

    QDir folder(platform::ChatStoreSchema::storeFolder());
    bool emptied = true;
    if (folder.exists()) {
        const QFileInfoList entries =
            folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries) {
            const bool removed = entry.isDir() && !entry.isSymLink()
                                     ? QDir(entry.absoluteFilePath()).removeRecursively()
                                     : QFile::remove(entry.absoluteFilePath());
            emptied = removed && emptied;
        }
    }
    buildXmppStream(false);
    return emptied;
}

bool XmppStreamService::wasRefused(const QString &id) const { return m_outbox && m_outbox->wasRefused(id); }

QString XmppStreamService::roomRefusal(const QString &roomJid) const
{
    return m_outbox ? m_outbox->roomRefusal(platform::XmppJID::jidWithString(roomJid).bare()) : QString();
}

bool XmppStreamService::sendMessage(const platform::XmlElement &message)
{
    return m_outbox && m_outbox->sendMessage(message);
}

void XmppStreamService::joinRoom(const QString &roomJid)
{
    const platform::XmppJID jid = platform::XmppJID::jidWithString(roomJid).bareJID();
    if (!m_stream || !jid.isValid() || jid.user().isEmpty())
        return;
    platform::XmppRoom *room = nullptr;
    for (const auto &r : std::as_const(m_rooms)) {
        if (r && r->roomJID().bare() == jid.bare())
            room = r.data();
    }
    if (!room) {
        room = new platform::XmppRoom(m_roomStorage, jid, this);
        room->addDelegate(this);
        m_rooms.append(room);
    }
    if (!room->xmppStream())
        room->activate(m_stream.get());
    // What the room sends is kept and sent once, as every message of the person's.
    room->setMessageSender([this](const platform::XmlElement &message) { return sendMessage(message); });
    room->joinRoomUsingNickname(OAAcountTool::getOAUserName(), platform::XmppRoom::historyElement(0));
}

QList<platform::XmppRoom *> XmppStreamService::rooms() const
{
    QList<platform::XmppRoom *> list;
    for (const auto &r : m_rooms) {
        if (r)
            list.append(r.data());
    }
    return list;
}

void XmppStreamService::xmppStreamDidConnect(platform::XmppStream *stream)
{
    stream->authenticateWithPassword(
        platform::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("OApassword")));
}

void XmppStreamService::xmppStreamDidAuthenticate(platform::XmppStream *stream)
{
    stream->sendElement(platform::XmlElement(QStringLiteral("presence")));
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("Online"));

    // The rooms to rejoin are read once the archive is open, without waiting for its opening;
    // the rejoins go out after this callback, from the event loop.
    if (!m_archiveStorage) {
        m_archivedContacts.clear();
        return;
    }
    QPointer<XmppStreamService> self(this);
    m_archiveStorage->whenOpen([self, me = stream->myJID().bare()] {
        if (!self || !self->m_archiveStorage)
            return;
        self->m_archivedContacts = self->m_archiveStorage->contacts(me);
        const QString conference = ServerConfig::conferenceDomain();
        QStringList roomJids;
        for (const platform::XmppArchivedContact &c : std::as_const(self->m_archivedContacts)) {
            if (c.bareJidStr.contains(conference) && !roomJids.contains(c.bareJidStr))
                roomJids << c.bareJidStr;
        }
        for (const QString &room : roomJids)
            self->joinRoom(room);
    });
}

void XmppStreamService::xmppStreamDidReceiveMessage(platform::XmppStream *, const platform::XmlElement &message)
{
    // Only messages that carry something to show are announced.
    if (!message.hasChild(QStringLiteral("body")) ||
        message.attribute(QStringLiteral("type")) == QLatin1String("error"))
        return;
    platform::Application &app = platform::Application::sharedApplication();
    if (app.applicationState() != platform::Application::State::Active) {
        const platform::XmppJID from = platform::XmppJID::jidWithString(message.attribute(QStringLiteral("from")));
        const QString sender = QStringLiteral("%1@%2").arg(from.user(), from.domain());
        const QString name = YWDataBase::shareDataBase()->getName(sender).value_or(QString());
        platform::LocalNotification note;
        note.alertBody = QStringLiteral("%1:%2").arg(name, message.childText(QStringLiteral("body")));
        note.soundName = QStringLiteral("default");
        note.fireDateMs = platform::Scheduler::instance().nowMs();
        app.presentLocalNotificationNow(note);
    } else {
        platform::SystemSound::playSystemSound(platform::SystemSound::Vibrate);
    }
}

void XmppStreamService::xmppMUCDidReceiveRoomInvitation(platform::XmppMUC *, const platform::XmlElement &,
                                                        const platform::XmppJID &room)
{
    const QString jid = room.bare();
    platform::Scheduler::instance().after(kInvitationDelayMs, this, [this, jid] { joinRoom(jid); });
}
