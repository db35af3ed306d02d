#pragma once

// One run of the application's chat archive on a stream of the account, and the same
// message as each path brings it (live, the offline store, another device's copy, the
// server's archive): for tests of how a message is filed whatever brings it.
#include "platform/app/Scheduler.h"
#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppMessageCarbons.h"
#include "platform/xmpp/XmppStream.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

using platform::XmlElement;
using platform::XmppArchivedMessage;

namespace chatpaths {

inline const QString kMe = QStringLiteral("me@anlan.local");
constexpr qint64 kHourMs = 60 * 60 * 1000;

// One run of the application: the archive store with the archiving and copy modules on a
// stream of the account, nothing else in memory. A restart is a new run on the same files.
struct AppRun {
    platform::XmppStream stream;
    platform::XmppMessageArchivingStorage storage;
    platform::XmppMessageArchiving archiving{&storage};
    platform::XmppMessageCarbons carbons{&archiving};

    AppRun()
    {
        stream.setMyJID(platform::XmppJID::jidWithString(kMe + QStringLiteral("/desk")));
        archiving.activate(&stream);
        carbons.activate(&stream);
        archiving.setStanzaIdsTrusted(true);
    }
    ~AppRun()
    {
        carbons.deactivate();
        archiving.deactivate();
        storage.close();
    }
    // A result of the server's archive, filed as the catch-up files it and committed.
    void archiveResult(const QString &message, const QString &archiveId, qint64 stampMs)
    {
        XmlElement forwarded(QStringLiteral("forwarded"), QStringLiteral("urn:xmpp:forward:0"));
        XmlElement delay(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay"));
        delay.setAttribute(QStringLiteral("stamp"), stamp(stampMs));
        forwarded.addChild(delay);
        forwarded.addChild(*XmlElement::parse(message));
        ASSERT_TRUE(archiving.fileForwarded(&stream, forwarded, archiveId));
        archiving.xmppStreamWillAcknowledge(&stream);
        storage.flush();
    }
    static QString stamp(qint64 ms)
    {
        // Servers stamp whole seconds.
        return QDateTime::fromMSecsSinceEpoch(ms / 1000 * 1000, Qt::UTC).toString(Qt::ISODate);
    }
    QStringList bodies(const QString &peer)
    {
        storage.flush(); // what was handed over is committed on the store's thread
        QStringList out;
        for (const XmppArchivedMessage &m : storage.messages(peer, kMe))
            out << m.body;
        return out;
    }
};

// A message from peer as its sender wrote it.
inline QString sentMessage(const QString &peer, const QString &id, const QString &body)
{
    return QStringLiteral("<message xmlns='jabber:client' from='%1/phone' to='%2' type='chat' id='%3'>"
                          "<body>%4</body><origin-id xmlns='urn:xmpp:sid:0' id='%3'/></message>")
        .arg(peer, kMe, id, body);
}

// The same message as each path brings it.
inline QString live(const QString &peer, const QString &id, const QString &body, const QString &archiveId)
{
    return QStringLiteral("<message xmlns='jabber:client' from='%1/phone' to='%2/desk' type='chat' id='%3'>"
                          "<body>%4</body><origin-id xmlns='urn:xmpp:sid:0' id='%3'/>"
                          "<stanza-id xmlns='urn:xmpp:sid:0' by='%2' id='%5'/></message>")
        .arg(peer, kMe, id, body, archiveId);
}
inline QString offline(const QString &peer, const QString &id, const QString &body, qint64 stampMs)
{
    return QStringLiteral("<message xmlns='jabber:client' from='%1/phone' to='%2' type='chat' id='%3'>"
                          "<body>%4</body><origin-id xmlns='urn:xmpp:sid:0' id='%3'/>"
                          "<delay xmlns='urn:xmpp:delay' from='anlan.local' stamp='%5'/></message>")
        .arg(peer, kMe, id, body, AppRun::stamp(stampMs));
}
inline QString carbon(const QString &peer, const QString &id, const QString &body)
{
    return QStringLiteral("<message xmlns='jabber:client' from='%2' to='%2/desk' type='chat'>"
                          "<received xmlns='urn:xmpp:carbons:2'><forwarded xmlns='urn:xmpp:forward:0'>"
                          "<message xmlns='jabber:client' from='%1/phone' to='%2/tablet' type='chat' id='%3'>"
                          "<body>%4</body><origin-id xmlns='urn:xmpp:sid:0' id='%3'/></message>"
                          "</forwarded></received></message>")
        .arg(peer, kMe, id, body);
}

// The account's own message to peer: as this device hands it to the stream, and as the
// account's other device sent it (the server's archive and the copy it passes on).
inline QString ownMessage(const QString &peer, const QString &id, const QString &body)
{
    return QStringLiteral("<message xmlns='jabber:client' to='%1' type='chat' id='%2'>"
                          "<body>%3</body><origin-id xmlns='urn:xmpp:sid:0' id='%2'/></message>")
        .arg(peer, id, body);
}
inline QString ownFromTablet(const QString &peer, const QString &id, const QString &body)
{
    return QStringLiteral("<message xmlns='jabber:client' from='%2/tablet' to='%1' type='chat' id='%3'>"
                          "<body>%4</body><origin-id xmlns='urn:xmpp:sid:0' id='%3'/></message>")
        .arg(peer, kMe, id, body);
}
inline QString sentCarbon(const QString &peer, const QString &id, const QString &body)
{
    return QStringLiteral("<message xmlns='jabber:client' from='%1' to='%1/desk' type='chat'>"
                          "<sent xmlns='urn:xmpp:carbons:2'><forwarded xmlns='urn:xmpp:forward:0'>%2"
                          "</forwarded></sent></message>")
        .arg(kMe, ownFromTablet(peer, id, body));
}

} // namespace chatpaths
