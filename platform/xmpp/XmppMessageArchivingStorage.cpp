#include "platform/xmpp/XmppMessageArchivingStorage.h"

#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"

#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace platform {

namespace {
QString contactTable() { return ChatStoreSchema::archiveContactTable(); }
QString messageTable() { return ChatStoreSchema::archiveMessageTable(); }
// Pages (4 KiB each) the write-ahead log holds before it is written back into the file.
constexpr int kCheckpointPages = 1000;
} // namespace

XmppMessageArchivingStorage::XmppMessageArchivingStorage(QObject *parent) : QObject(parent)
{
    m_checkpoints.setMaxThreadCount(1);
}
XmppMessageArchivingStorage::~XmppMessageArchivingStorage() { close(); }

void XmppMessageArchivingStorage::close()
{
    commitBurst();
    m_checkpoints.waitForDone();
    // At rest the file is an ordinary one again (its log written into it), as readers that
    // copy or map it expect; while another connection has it open it stays as it is.
    if (m_db)
        m_db->executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
    m_db.reset();
}

SqliteConnection *XmppMessageArchivingStorage::db() const
{
    if (!m_db) {
        const QString path = ChatStoreSchema::archivePath();
        if (!ChatStoreSchema::createArchiveTables(path))
            return nullptr;
        m_db = SqliteConnection::open(path);
        // A commit appends to the write-ahead log without waiting for the disk: the log is
        // on disk once the system writes it back, so a killed application loses nothing it
        // committed, and the interface does not wait a disk's flush (a twentieth of a second,
        // at times a third) for every burst. Readers of the file never wait for the writer.
        if (m_db) {
            m_db->executeScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"));
            // Writing the log back waits for the disk twice: not in the commit that passes
            // the limit, on the interface thread, but from a worker (it takes the place of
            // SQLite's own check after each commit).
            sqlite3_wal_hook(m_db->handle(), &XmppMessageArchivingStorage::logWritten,
                             const_cast<XmppMessageArchivingStorage *>(this));
        }
    }
    return m_db.get();
}

int XmppMessageArchivingStorage::logWritten(void *storage, sqlite3 *, const char *, int pages)
{
    auto *self = static_cast<XmppMessageArchivingStorage *>(storage);
    // One worker at a time; a commit that passes the limit meanwhile has it run once more.
    if (pages < kCheckpointPages || self->m_checkpointRequests.fetch_add(1) > 0)
        return SQLITE_OK;
    self->m_checkpoints.start([requests = &self->m_checkpointRequests, path = ChatStoreSchema::archivePath()] {
        int seen = 0;
        do {
            seen = requests->load();
            // A passive checkpoint waits for nobody: readers and the writer go on meanwhile.
            if (auto c = SqliteConnection::open(path, SqliteConnection::Mode::ReadWrite, false))
                c->executeScript(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        } while (requests->fetch_sub(seen) != seen);
    });
    return SQLITE_OK;
}

bool XmppMessageArchivingStorage::archiveMessage(const XmppArchivedMessage &m)
{
    SqliteConnection *c = db();
    if (!c || m.bareJidStr.isEmpty())
        return false;
    if (m_burst)
        return fileInBurst(c, m);
    // On its own: a burst of one.
    beginBurst();
    const bool filed = fileInBurst(c, m);
    return commitBurst() && filed;
}

bool XmppMessageArchivingStorage::fileInBurst(SqliteConnection *c, const XmppArchivedMessage &m)
{
    if (!m_burstBegun) {
        if (!c->executeScript(QStringLiteral("BEGIN")))
            return false;
        m_burstBegun = true;
    }
    // A message that fails leaves nothing behind; the ones before it stay in the burst.
    if (!c->executeScript(QStringLiteral("SAVEPOINT message")))
        return false;
    const bool ok = writeMessage(c, m);
    if (!ok)
        c->executeScript(QStringLiteral("ROLLBACK TO message"));
    c->executeScript(QStringLiteral("RELEASE message"));
    if (ok)
        ++m_burstFiled;
    return ok;
}

void XmppMessageArchivingStorage::beginBurst()
{
    if (m_burst)
        return;
    m_burst = true;
    m_burstBegun = false;
    m_burstFiled = 0;
}

bool XmppMessageArchivingStorage::commitBurst()
{
    if (!m_burst)
        return true;
    const bool begun = std::exchange(m_burstBegun, false);
    const int filed = std::exchange(m_burstFiled, 0);
    m_burst = false;
    if (!begun)
        return true;
    if (!m_db->executeScript(QStringLiteral("COMMIT"))) {
        // A commit that failed may leave the transaction open: nothing of it is kept.
        m_db->executeScript(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (filed > 0)
        emit changed();
    return true;
}

bool XmppMessageArchivingStorage::writeMessage(SqliteConnection *c, const XmppArchivedMessage &m)
{
    auto q = c->prepare(QStringLiteral("SELECT Z_PK, ZMOSTRECENTMESSAGETIMESTAMP FROM %1 WHERE "
                                       "ZBAREJIDSTR = ? AND ZSTREAMBAREJIDSTR = ?")
                            .arg(contactTable()));
    qint64 contactPk = 0;
    qint64 latest = 0;
    if (q && q->bindAll({m.bareJidStr, m.streamBareJidStr}) &&
        q->step() == SqliteStatement::Step::Row) {
        contactPk = q->integer(0);
        latest = q->integer(1);
    }
    q.reset();
    // A server's stamp has whole seconds, the local clock milliseconds: within the same
    // second the later arrival is the later message, never shown as older.
    qint64 timestampMs = m.timestampMs;
    if (contactPk != 0 && timestampMs < latest && timestampMs / 1000 == latest / 1000)
        timestampMs = latest;
    bool ok = c->execute(
        QStringLiteral("INSERT INTO %1 (Z_ENT, Z_OPT, ZCOMPOSING, ZOUTGOING, ZTIMESTAMP, "
                       "ZBAREJIDSTR, ZBODY, ZMESSAGESTR, ZRESOURCE, ZSTREAMBAREJIDSTR, ZTHREAD) "
                       "VALUES (?, 1, 0, ?, ?, ?, ?, ?, ?, ?, NULL)")
            .arg(messageTable()),
        {int(ChatStoreSchema::MessageEntity), m.outgoing ? 1 : 0, timestampMs, m.bareJidStr,
         m.body, m.messageStr, m.resource.isEmpty() ? QVariant() : QVariant(m.resource),
         m.streamBareJidStr});
    if (ok && contactPk == 0) {
        ok = c->execute(QStringLiteral("INSERT INTO %1 (Z_ENT, Z_OPT, ZMOSTRECENTMESSAGEOUTGOING, "
                                       "ZMOSTRECENTMESSAGETIMESTAMP, ZBAREJIDSTR, "
                                       "ZMOSTRECENTMESSAGEBODY, ZSTREAMBAREJIDSTR) "
                                       "VALUES (?, 1, ?, ?, ?, ?, ?)")
                            .arg(contactTable()),
                        {int(ChatStoreSchema::ContactEntity), m.outgoing ? 1 : 0, timestampMs,
                         m.bareJidStr, m.body, m.streamBareJidStr});
    } else if (ok && timestampMs >= latest) {
        ok = c->execute(QStringLiteral("UPDATE %1 SET Z_OPT = Z_OPT + 1, "
                                       "ZMOSTRECENTMESSAGEOUTGOING = ?, "
                                       "ZMOSTRECENTMESSAGETIMESTAMP = ?, ZMOSTRECENTMESSAGEBODY = ? "
                                       "WHERE Z_PK = ?")
                            .arg(contactTable()),
                        {m.outgoing ? 1 : 0, timestampMs, m.body, contactPk});
    }
    return ok;
}

QList<XmppArchivedContact> XmppMessageArchivingStorage::contacts(const QString &stream) const
{
    QList<XmppArchivedContact> list;
    SqliteConnection *c = db();
    if (!c)
        return list;
    auto q = c->prepare(QStringLiteral("SELECT Z_PK, ZBAREJIDSTR, ZMOSTRECENTMESSAGEBODY, "
                                       "ZMOSTRECENTMESSAGETIMESTAMP, ZMOSTRECENTMESSAGEOUTGOING, "
                                       "ZSTREAMBAREJIDSTR FROM %1 WHERE ? = '' OR "
                                       "ZSTREAMBAREJIDSTR = ? "
                                       "ORDER BY ZMOSTRECENTMESSAGETIMESTAMP ASC, Z_PK ASC")
                            .arg(contactTable()));
    const QString s = stream.isNull() ? QStringLiteral("") : stream;
    if (!q || !q->bindAll({s, s}))
        return list;
    while (q->step() == SqliteStatement::Step::Row) {
        XmppArchivedContact x;
        x.pk = q->integer(0);
        x.bareJidStr = q->textOrEmpty(1);
        x.mostRecentMessageBody = q->textOrEmpty(2);
        x.mostRecentMessageTimestampMs = q->integer(3);
        x.mostRecentMessageOutgoing = q->integer(4) != 0;
        x.streamBareJidStr = q->textOrEmpty(5);
        list.append(x);
    }
    return list;
}

std::optional<qint64> XmppMessageArchivingStorage::latestTimestamp(const QString &stream) const
{
    // Each conversation's contact row keeps its latest time: as many rows as conversations.
    SqliteConnection *c = db();
    if (!c)
        return std::nullopt;
    auto q = c->prepare(
        QStringLiteral("SELECT MAX(ZMOSTRECENTMESSAGETIMESTAMP) FROM %1 WHERE ZSTREAMBAREJIDSTR = ?").arg(contactTable()));
    if (!q || !q->bind(1, stream) || q->step() != SqliteStatement::Step::Row || q->isNull(0))
        return std::nullopt;
    return q->integer(0);
}

QList<XmppArchivedMessage> XmppMessageArchivingStorage::messages(const QString &bareJid,
                                                                 const QString &stream) const
{
    return read(QStringLiteral("ORDER BY ZTIMESTAMP ASC, Z_PK ASC"), bareJid, stream, {});
}

QList<XmppArchivedMessage> XmppMessageArchivingStorage::lastMessages(const QString &bareJid, const QString &stream,
                                                                     int limit) const
{
    QList<XmppArchivedMessage> list =
        read(QStringLiteral("ORDER BY ZTIMESTAMP DESC, Z_PK DESC LIMIT ?"), bareJid, stream, {limit});
    std::reverse(list.begin(), list.end());
    return list;
}

QList<XmppArchivedMessage> XmppMessageArchivingStorage::messagesBefore(const QString &bareJid, const QString &stream,
                                                                       const XmppArchivedMessage &first,
                                                                       int limit) const
{
    QList<XmppArchivedMessage> list =
        read(QStringLiteral("AND (ZTIMESTAMP, Z_PK) < (?, ?) ORDER BY ZTIMESTAMP DESC, Z_PK DESC LIMIT ?"), bareJid,
             stream, {first.timestampMs, first.pk, limit});
    std::reverse(list.begin(), list.end());
    return list;
}

QList<XmppArchivedMessage> XmppMessageArchivingStorage::messagesBetween(const QString &bareJid, const QString &stream,
                                                                        qint64 fromMs, qint64 toMs) const
{
    return read(QStringLiteral("AND ZTIMESTAMP BETWEEN ? AND ? ORDER BY ZTIMESTAMP ASC, Z_PK ASC"), bareJid, stream,
                {fromMs, toMs});
}

QList<XmppArchivedMessage> XmppMessageArchivingStorage::messagesArchivedAfter(const QString &bareJid,
                                                                              const QString &stream,
                                                                              qint64 pk) const
{
    return read(QStringLiteral("AND Z_PK > ? ORDER BY ZTIMESTAMP ASC, Z_PK ASC"), bareJid, stream, {pk});
}

QList<XmppArchivedMessage> XmppMessageArchivingStorage::read(const QString &rest, const QString &bareJid,
                                                             const QString &stream, const QVariantList &values) const
{
    QList<XmppArchivedMessage> list;
    SqliteConnection *c = db();
    if (!c)
        return list;
    auto q = c->prepare(QStringLiteral("SELECT Z_PK, ZBAREJIDSTR, ZBODY, ZTIMESTAMP, ZOUTGOING, "
                                       "ZMESSAGESTR, ZRESOURCE, ZSTREAMBAREJIDSTR FROM %1 "
                                       "WHERE ZBAREJIDSTR = ? AND (? = '' OR ZSTREAMBAREJIDSTR = ?) %2")
                            .arg(messageTable(), rest));
    const QString s = stream.isNull() ? QStringLiteral("") : stream;
    if (!q || !q->bindAll(QVariantList{bareJid, s, s} + values))
        return list;
    while (q->step() == SqliteStatement::Step::Row) {
        XmppArchivedMessage m;
        m.pk = q->integer(0);
        m.bareJidStr = q->textOrEmpty(1);
        m.body = q->textOrEmpty(2);
        m.timestampMs = q->integer(3);
        m.outgoing = q->integer(4) != 0;
        m.messageStr = q->textOrEmpty(5);
        m.resource = q->textOrEmpty(6);
        m.streamBareJidStr = q->textOrEmpty(7);
        list.append(m);
    }
    return list;
}

} // namespace platform
