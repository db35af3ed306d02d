#include "platform/xmpp/XmppOutboxFile.h"

#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteStatement.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

XmppOutboxFile::XmppOutboxFile(QString path) : m_path(std::move(path)) {}

XmppOutboxFile::~XmppOutboxFile() = default;

bool XmppOutboxFile::open()
{
    if (m_db)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_db = SqliteConnection::open(m_path);
    // A write-ahead log synced at every commit: one sync a message, and a committed message
    // survives a power cut.
    if (m_db && !m_db->executeScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                                                    "CREATE TABLE IF NOT EXISTS outbox ("
                                                    "seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                    "id TEXT NOT NULL UNIQUE, stanza TEXT NOT NULL, "
                                                    "filed INTEGER NOT NULL DEFAULT 0, "
                                                    "kept INTEGER NOT NULL DEFAULT 0); "
                                                    "CREATE TABLE IF NOT EXISTS refused ("
                                                    "id TEXT PRIMARY KEY, condition TEXT NOT NULL DEFAULT '')")))
        m_db.reset();
    // A file of an earlier version: its messages count as perhaps not filed, kept at a time
    // not known.
    for (const QString &column : {QStringLiteral("filed"), QStringLiteral("kept")}) {
        if (m_db && !m_db->columnNames(QStringLiteral("outbox")).contains(column) &&
            !m_db->executeScript(QStringLiteral("ALTER TABLE outbox ADD COLUMN %1 INTEGER NOT NULL DEFAULT 0").arg(column)))
            m_db.reset();
    }
    return m_db != nullptr;
}

bool XmppOutboxFile::openToRead()
{
    // Nothing waits in a file that is not there; it is made by the first message kept.
    return (m_db || QFileInfo::exists(m_path)) && open();
}

QList<XmppOutboxFile::Row> XmppOutboxFile::readAll()
{
    QList<Row> list;
    if (!openToRead())
        return list;
    auto q = m_db->prepare(QStringLiteral("SELECT id, stanza, filed, kept FROM outbox ORDER BY seq"));
    while (q && q->step() == SqliteStatement::Step::Row)
        list.append({q->textOrEmpty(0), q->textOrEmpty(1), q->integer(2) != 0, q->integer(3)});
    return list;
}

bool XmppOutboxFile::insert(const QString &id, const QString &stanza, qint64 keptMs)
{
    return open() && m_db->execute(QStringLiteral("INSERT INTO outbox (id, stanza, filed, kept) VALUES (?, ?, 0, ?)"),
                                   {id, stanza, keptMs});
}

bool XmppOutboxFile::markFiled(const QString &id)
{
    // Not synced on its own: the next synced commit carries it to the disk.
    if (!open() || !m_db->executeScript(QStringLiteral("PRAGMA synchronous=OFF")))
        return false;
    const bool marked = m_db->execute(QStringLiteral("UPDATE outbox SET filed = 1 WHERE id = ?"), {id});
    return m_db->executeScript(QStringLiteral("PRAGMA synchronous=FULL")) && marked;
}

bool XmppOutboxFile::remove(const QStringList &ids)
{
    if (!open())
        return false;
    if (!m_db->executeScript(QStringLiteral("BEGIN")))
        return false;
    bool ok = true;
    for (const QString &id : ids)
        ok = m_db->execute(QStringLiteral("DELETE FROM outbox WHERE id = ?"), {id}) && ok;
    return m_db->executeScript(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && ok;
}

bool XmppOutboxFile::refuse(const QString &id, const QString &condition)
{
    if (!open() || !m_db->executeScript(QStringLiteral("BEGIN")))
        return false;
    const bool ok = m_db->execute(QStringLiteral("DELETE FROM outbox WHERE id = ?"), {id}) &&
                    m_db->execute(QStringLiteral("INSERT OR REPLACE INTO refused (id, condition) VALUES (?, ?)"),
                                  {id, condition});
    // A commit the disk refused leaves the transaction open: nothing of it is kept.
    if (ok && m_db->executeScript(QStringLiteral("COMMIT")))
        return true;
    m_db->executeScript(QStringLiteral("ROLLBACK"));
    return false;
}

QHash<QString, QString> XmppOutboxFile::readRefused()
{
    QHash<QString, QString> refused;
    if (!openToRead())
        return refused;
    auto q = m_db->prepare(QStringLiteral("SELECT id, condition FROM refused"));
    while (q && q->step() == SqliteStatement::Step::Row)
        refused.insert(q->textOrEmpty(0), q->textOrEmpty(1));
    return refused;
}

void XmppOutboxFile::close() { m_db.reset(); }

} // namespace platform
