#include "data/ChatStoreReader.h"

#include "platform/app/ApplicationHome.h"
#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"

#include <QDir>
#include <QFileInfo>

struct ChatStoreReader::SharedConnection {
    const ChatStoreReader *reader = nullptr;
    std::unique_ptr<platform::SqliteConnection> connection;
    Opened opened = Opened::NoStoreFile;
};

thread_local ChatStoreReader::SharedConnection *ChatStoreReader::s_shared = nullptr;

QString ChatStoreReader::sqlitePaht() const { return platform::ApplicationHome::library(); }

QString ChatStoreReader::documentPath() const { return platform::ApplicationHome::documents(); }

QString ChatStoreReader::getDB() const
{
    // Every call of a reader asks, so the name is looked up rather than the folder listed:
    // what the listing would hold (a file, a folder or a link to one, hidden or not).
    const QString path = QDir(platform::ChatStoreSchema::storeFolder()).filePath(m_fileName);
    return QFileInfo::exists(path) ? path : QString();
}

std::unique_ptr<platform::SqliteConnection> ChatStoreReader::openDB() const
{
    std::unique_ptr<platform::SqliteConnection> connection;
    open(connection);
    return connection;
}

ChatStoreReader::Opened ChatStoreReader::open(
    std::unique_ptr<platform::SqliteConnection> &connection) const
{
    const QString path = getDB();
    if (path.isEmpty())
        return Opened::NoStoreFile;
    // Read-write without creating: the file belongs to the chat stack. A corrupt file opens
    // and then fails to prepare, which the operations answer as such.
    connection = platform::SqliteConnection::open(
        path, platform::SqliteConnection::Mode::ReadWrite, false);
    return connection ? Opened::Connection : Opened::CannotOpen;
}

ChatStoreReader::Outcome ChatStoreReader::withStore(
    const std::function<Outcome(platform::SqliteConnection &)> &work) const
{
    std::unique_ptr<platform::SqliteConnection> own;
    const bool sharing = s_shared && s_shared->reader == this;
    switch (sharing ? s_shared->opened : open(own)) {
    case Opened::NoStoreFile:
        return Outcome::CannotPrepare;
    case Opened::CannotOpen:
        return Outcome::CannotOpen;
    case Opened::Connection:
        break;
    }
    return work(sharing ? *s_shared->connection : *own);
}

void ChatStoreReader::sharingOneConnection(const std::function<void()> &work) const
{
    if (s_shared) {
        work();
        return;
    }
    SharedConnection connection;
    connection.reader = this;
    connection.opened = open(connection.connection);
    s_shared = &connection;
    struct Restore {
        ~Restore() { s_shared = nullptr; }
    } restore;
    work();
}

ChatStoreReader::Outcome ChatStoreReader::query(
    const QString &sql, const QVariantList &values,
    const std::function<bool(const platform::SqliteStatement &)> &reader) const
{
    return withStore([&](platform::SqliteConnection &db) {
        auto statement = db.prepare(sql);
        if (!statement || !statement->bindAll(values))
            return Outcome::CannotPrepare;
        // A step that yields no row (the end, or a busy or broken file) ends the reading;
        // the rows read until then stand.
        while (statement->step() == platform::SqliteStatement::Step::Row) {
            if (!reader(*statement))
                break;
        }
        return Outcome::Rows;
    });
}

QString ChatStoreReader::knownTable(platform::SqliteConnection &db, const QString &table)
{
    const auto names = db.tableNames();
    if (!names)
        return QString();
    for (const QString &name : *names) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QString();
}
