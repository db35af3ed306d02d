#pragma once

// What the archive and carbon targets share: filing a forwarded message the way the stack
// does, into an archive kept in memory, and checking what was filed.
#include "FuzzHome.h"

#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace fuzzsupport {

inline const QString &account()
{
    static const QString bare = QStringLiteral("teacher@anlan.local");
    return bare;
}

// The stanza an input stands for; nothing when it does not parse.
inline std::optional<platform::XmlElement> stanzaOf(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        keepDatabasesInMemory();
        quietLogs();
        resetHome();
        return true;
    }();
    (void)ready;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    return platform::XmlElement::parse(text, 1 << 20);
}

// Files the forwarded message as the stack does; whatever it carries, the archive then holds
// conversations of the account alone, none of them with the account itself. Brought again by
// the other paths (a live copy, another device's copy, the archive's result with its id), a
// message that names itself (an id, an origin id or an archive id) is still filed once.
inline void fileAndCheck(const platform::XmlElement &forwarded, const QByteArray &input,
                         const std::optional<QString> &archiveId = std::nullopt)
{
    {
        platform::XmppStream stream;
        stream.setMyJID(platform::XmppJID::jidWithString(account()));
        platform::XmppMessageArchivingStorage storage;
        platform::XmppMessageArchiving archiving(&storage);
        archiving.setStanzaIdsTrusted(true);
        archiving.fileForwarded(&stream, forwarded, archiveId);
        const QList<platform::XmppArchivedContact> contacts = storage.contacts();
        for (const platform::XmppArchivedContact &contact : contacts) {
            if (contact.streamBareJidStr != account())
                fail("filed a conversation of another account", input);
            if (contact.bareJidStr == account())
                fail("filed a conversation of the account with itself", input);
        }
        const auto filed = [&] {
            qsizetype n = 0;
            for (const platform::XmppArchivedContact &contact : contacts)
                n += storage.messages(contact.bareJidStr, account()).size();
            return n;
        };
        const qsizetype once = filed();
        const platform::XmlElement m = forwarded.child(QStringLiteral("message"));
        const QString id = m.attribute(QStringLiteral("id"));
        const QString origin =
            m.child(QStringLiteral("origin-id"), QStringLiteral("urn:xmpp:sid:0")).attribute(QStringLiteral("id"));
        archiving.beginArchiveRun();
        archiving.fileForwarded(&stream, forwarded, archiveId);
        archiving.fileForwarded(&stream, forwarded, archiveId ? std::nullopt : std::optional<QString>(QString()));
        if ((!id.isEmpty() || !origin.isEmpty()) && filed() != once)
            fail("filed a message that names itself twice", input);
        storage.close();
    }
    dropDatabases();
}

} // namespace fuzzsupport
