// Corrupt chat-store files: whatever bytes sit in the roster or the archive file, the chat
// stack and the application's readers of those files neither crash nor hang; at worst
// they read nothing. The files are SQLite's memory files (the same statements on the same
// engine, without the disk's waits), so that a minute tries many more inputs.
#include "FuzzHome.h"

#include "data/MUCDataBase.h"
#include "data/YWDataBase.h"

#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppRosterStorage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte says which file holds the rest: the archive, the roster, or both.
    if (size == 0)
        return 0;
    // The home is emptied once: an input writes nothing to disk but the empty files that
    // stand for its databases, which dropDatabases() removes at its end with the databases.
    static const bool ready = [] {
        fuzzsupport::keepDatabasesInMemory();
        fuzzsupport::quietLogs();
        fuzzsupport::resetHome();
        return true;
    }();
    (void)ready;
    const int which = data[0] % 3;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (which != 1)
        fuzzsupport::writeDatabase(platform::ChatStoreSchema::archivePath(), bytes);
    if (which != 0)
        fuzzsupport::writeDatabase(platform::ChatStoreSchema::rosterPath(), bytes);

    // Each file's readers run on the input's file only: on a file the input left out a store
    // would make a fresh file of its own, the same for every input, work that tries nothing
    // yet takes a large share of an input's time.
    if (which != 1) {
        MUCDataBase::shareDataBase()->getAllInfo();
        // One store for the whole run, closed at each input's end: what it keeps between
        // openings (its writing thread) does not depend on the bytes; its connections, opened
        // on each input's files, go with close(). Never destroyed: libFuzzer ends the process
        // from inside its loop.
        static auto *const kept = new platform::XmppMessageArchivingStorage;
        platform::XmppMessageArchivingStorage &archive = *kept;
        archive.contacts();
        archive.messages(QStringLiteral("peer@anlan.local"));
        platform::XmppArchivedMessage message;
        message.bareJidStr = QStringLiteral("peer@anlan.local");
        message.body = QStringLiteral("hello");
        message.streamBareJidStr = QStringLiteral("teacher@anlan.local");
        message.timestampMs = 1700000000000;
        archive.archiveMessage(message);
        archive.contacts();
        archive.close();
    }
    if (which != 0) {
        // Reads the table dictionary (every table's columns) on its way.
        YWDataBase::shareDataBase()->getAllGroupAndContract();
        auto &roster = platform::XmppRosterStorage::sharedInstance();
        roster.users();
        roster.groups();
        roster.userForJID(QStringLiteral("peer@anlan.local"), QStringLiteral("teacher@anlan.local"));
        roster.setAvailable(QStringLiteral("teacher@anlan.local"), QStringLiteral("peer@anlan.local"), true);
    }
    fuzzsupport::dropDatabases();
    return 0;
}
