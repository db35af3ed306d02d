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
// conversations of the account alone, none of them with the account itself.
inline void fileAndCheck(const platform::XmlElement &forwarded, const QByteArray &input)
{
    {
        platform::XmppStream stream;
        stream.setMyJID(platform::XmppJID::jidWithString(account()));
        platform::XmppMessageArchivingStorage storage;
        platform::XmppMessageArchiving archiving(&storage);
        archiving.fileForwarded(&stream, forwarded);
        for (const platform::XmppArchivedContact &contact : storage.contacts()) {
            if (contact.streamBareJidStr != account())
                fail("filed a conversation of another account", input);
            if (contact.bareJidStr == account())
                fail("filed a conversation of the account with itself", input);
        }
        storage.close();
    }
    dropDatabases();
}

} // namespace fuzzsupport
