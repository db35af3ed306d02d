#include "platform/xmpp/XmppMessageArchivingStorage.h"

#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmlElement.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace platform {

namespace {
QString contactTable() { return ChatStoreSchema::archiveContactTable(); }
QString messageTable() { return ChatStoreSchema::archiveMessageTable(); }
// Pages (4 KiB each) the write-ahead log holds before it is written back into the file.
constexpr int kCheckpointPages = 1000;
// Places: a message filed at the end of its conversation is kPlaceGap after the last one;
// one filed between two is kPlaceStep after the one before it while that leaves room, so a
// run of messages from the archive between two filed ones takes a million places before
// the gap is halved, and the conversation is renumbered when no place is left at all.
constexpr qint64 kPlaceGap = qint64(1) << 32;
constexpr qint64 kPlaceStep = qint64(1) << 12;
// The message's sender id and its origin id, as filed in the stanza text.
QString filedId(const QString &stanza)
{
    const std::optional<XmlElement> m = XmlElement::parse(stanza);
    if (!m)
        return QString();
    const QString origin = m->child(QStringLiteral("origin-id"), QStringLiteral("urn:xmpp:sid:0"))
                               .attribute(QStringLiteral("id"));
    return origin.isEmpty() ? m->attribute(QStringLiteral("id")) : origin;
}
// The place after the conversation's last message.
std::optional<qint64> endPlace(SqliteConnection *c, const XmppArchivedMessage &m)
{
    auto q = c->prepare(QStringLiteral("SELECT MAX(ZSORTKEY) FROM %1 WHERE ZBAREJIDSTR = ? AND ZSTREAMBAREJIDSTR = ?")
                            .arg(messageTable()));
    if (!q || !q->bindAll({m.bareJidStr, m.streamBareJidStr}) || q->step() != SqliteStatement::Step::Row)
        return std::nullopt;
    return q->isNull(0) ? 0 : q->integer(0) + kPlaceGap;
}
} // namespace

XmppMessageArchivingStorage::XmppMessageArchivingStorage(QObject *parent) : QObject(parent)
{
    m_checkpoints.setMaxThreadCount(1);
    m_thread.setObjectName(QStringLiteral("chat archive"));
}
XmppMessageArchivingStorage::~XmppMessageArchivingStorage()
{
    close();
    if (!m_worker)
        return;
    // Told to end from outside, once its last job ran in close(): a job that ended the thread
    // itself could let it tear down its event dispatcher while this thread, having queued the
    // job, was still about to wake that dispatcher (Qt wakes it after letting go of the queue).
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
    m_worker = nullptr;
}

void XmppMessageArchivingStorage::onWriter(std::function<void()> job) const
{
    if (!m_worker) {
        m_worker = new QObject;
        m_worker->moveToThread(&m_thread);
        m_thread.start();
    }
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

void XmppMessageArchivingStorage::waitForWriter(const std::function<void()> &job) const
{
    onWriter([] {}); // the thread runs
    QMetaObject::invokeMethod(m_worker, job, Qt::BlockingQueuedConnection);
}

void XmppMessageArchivingStorage::close()
{
    commitBurst();
    m_db.reset();
    if (!m_worker)
        return;
    // The last job runs after every write handed over before: nothing is left unwritten. The
    // thread stays for the store's next opening and ends with the store: a store closed and
    // opened again (a new file at the same path) does not start a thread each time.
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            m_checkpoints.waitForDone();
            // At rest the file is an ordinary one again (its log written into it), as readers
            // that copy or map it expect; while another connection has it open it stays as it is.
            if (m_writeDb)
                m_writeDb->executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
            m_writerOpen = false;
            m_writeDb.reset();
        },
        Qt::BlockingQueuedConnection);
    // The answers of commits that ended meanwhile still reach whoever waits for them.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

SqliteConnection *XmppMessageArchivingStorage::db() const
{
    if (!m_db) {
        // The writer makes the file and brings it up to date before anything reads it.
        if (!m_writerOpen)
            waitForWriter([this] { const_cast<XmppMessageArchivingStorage *>(this)->writer(); });
        if (m_writerOpen)
            m_db = SqliteConnection::open(ChatStoreSchema::archivePath(), SqliteConnection::Mode::ReadWrite);
    }
    return m_db.get();
}

void XmppMessageArchivingStorage::whenOpen(std::function<void()> ready)
{
    onWriter([this, ready = std::move(ready)] {
        writer();
        if (ready)
            QMetaObject::invokeMethod(this, ready, Qt::QueuedConnection);
    });
}

SqliteConnection *XmppMessageArchivingStorage::writer()
{
    if (!m_writeDb) {
        const QString path = ChatStoreSchema::archivePath();
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return nullptr;
        // The tables are made, or brought up to date, on the writer's own connection.
        m_writeDb = SqliteConnection::open(path);
        if (m_writeDb && !ChatStoreSchema::createArchiveTables(*m_writeDb))
            m_writeDb.reset();
        // A commit appends to the write-ahead log and waits until the log is on the disk:
        // what a commit filed is what the server is then told it may forget (the stream
        // acknowledges a burst only after its commit), so it must survive a power loss, not
        // only a killed application. One flush a burst, not one a message; readers of the
        // file never wait for the writer.
        if (m_writeDb) {
            m_writeDb->executeScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"));
            // Writing the log back waits for the disk twice: not in the commit that passes
            // the limit, but from a worker (it takes the place of SQLite's own check after
            // each commit), so the next burst's commit does not wait behind it.
            sqlite3_wal_hook(m_writeDb->handle(), &XmppMessageArchivingStorage::logWritten, this);
            migrate(m_writeDb.get());
            m_writerOpen = true;
        }
    }
    return m_writeDb.get();
}

void XmppMessageArchivingStorage::flush()
{
    if (!m_worker)
        return;
    waitForWriter([] {});
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void XmppMessageArchivingStorage::setBeforeCommitForTests(std::function<bool()> hook)
{
    waitForWriter([this, hook] { m_beforeCommit = hook; });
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

QString XmppMessageArchivingStorage::filingKey(bool outgoing, const QString &id, const QString &body)
{
    if (id.isEmpty())
        return QString();
    const QByteArray digest = QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha1).toBase64();
    return (outgoing ? QLatin1Char('>') : QLatin1Char('<')) + id + QLatin1Char(' ') + QString::fromLatin1(digest);
}

void XmppMessageArchivingStorage::migrate(SqliteConnection *c)
{
    // Only rows filed before places existed lack one; a file without such rows costs one
    // look through the conversation index.
    auto unplaced = c->prepare(QStringLiteral("SELECT 1 FROM %1 WHERE ZSORTKEY IS NULL LIMIT 1").arg(messageTable()));
    if (!unplaced || unplaced->step() != SqliteStatement::Step::Row)
        return;
    unplaced.reset();
    if (!c->executeScript(QStringLiteral("BEGIN")))
        return;
    // Places after every placed row of the conversation, in the order the rows were read
    // before: by time, then by order of filing.
    bool ok = c->execute(
        QStringLiteral("UPDATE %1 SET ZSORTKEY = r.n * ? + COALESCE((SELECT MAX(p.ZSORTKEY) FROM %1 p "
                       "WHERE p.ZBAREJIDSTR = %1.ZBAREJIDSTR AND p.ZSORTKEY IS NOT NULL), 0) "
                       "FROM (SELECT Z_PK AS pk, ROW_NUMBER() OVER (PARTITION BY ZSTREAMBAREJIDSTR, ZBAREJIDSTR "
                       "ORDER BY ZTIMESTAMP, Z_PK) AS n FROM %1 WHERE ZSORTKEY IS NULL) AS r "
                       "WHERE %1.Z_PK = r.pk")
            .arg(messageTable()),
        {kPlaceGap});
    // Their filing keys, read from the stanzas as filed.
    QList<std::pair<qint64, QString>> keys;
    if (auto q = c->prepare(QStringLiteral("SELECT Z_PK, ZOUTGOING, ZBODY, ZMESSAGESTR FROM %1 WHERE ZFILINGKEY IS NULL")
                                .arg(messageTable()))) {
        while (q->step() == SqliteStatement::Step::Row) {
            const QString key = filingKey(q->integer(1) != 0, filedId(q->textOrEmpty(3)), q->textOrEmpty(2));
            if (!key.isEmpty())
                keys.append({q->integer(0), key});
        }
    }
    // Copies filed twice before keys existed keep their rows; the key goes to the first.
    for (const auto &[pk, key] : std::as_const(keys))
        c->execute(QStringLiteral("UPDATE OR IGNORE %1 SET ZFILINGKEY = ? WHERE Z_PK = ?").arg(messageTable()),
                   {key, pk});
    if (!ok || !c->executeScript(QStringLiteral("COMMIT")))
        c->executeScript(QStringLiteral("ROLLBACK"));
}

XmppMessageArchivingStorage::Filing XmppMessageArchivingStorage::fileMessage(const XmppArchivedMessage &m,
                                                                             Cursor after)
{
    if (m.bareJidStr.isEmpty())
        return Filing::Failed;
    if (m_burst) {
        m_pending.append({m, std::move(after), QString(), QString()});
        return Filing::Queued;
    }
    // On its own: a burst of one.
    Outcome outcome;
    waitForWriter([this, &outcome, item = Item{m, std::move(after), QString(), QString()}] {
        outcome = writeBurst({item});
    });
    announce(outcome);
    return outcome.committed ? outcome.lastFiling : Filing::Failed;
}

void XmppMessageArchivingStorage::fileMessageLater(std::function<XmppArchivedMessage()> make,
                                                   std::function<void(Filing)> done)
{
    onWriter([this, make = std::move(make), done = std::move(done)] {
        const XmppArchivedMessage m = make();
        const Outcome outcome = m.bareJidStr.isEmpty() ? Outcome{} : writeBurst({Item{m, nullptr, QString(), QString()}});
        QMetaObject::invokeMethod(
            this,
            [this, done, outcome] {
                announce(outcome);
                if (done)
                    done(outcome.committed ? outcome.lastFiling : Filing::Failed);
            },
            Qt::QueuedConnection);
    });
}

XmppMessageArchivingStorage::Outcome XmppMessageArchivingStorage::writeBurst(const QList<Item> &items)
{
    Outcome outcome;
    // Whether the burst holds a result or a checkpoint of an archive run: when it is not kept,
    // the run's checkpoint moves no more.
    const bool ofRun = std::any_of(items.cbegin(), items.cend(),
                                   [](const Item &item) { return item.after || !item.checkpointStream.isEmpty(); });
    SqliteConnection *c = writer();
    if (items.isEmpty()) {
        outcome.committed = c != nullptr;
        return outcome;
    }
    m_renumbered = false;
    if (!c || !c->executeScript(QStringLiteral("BEGIN"))) {
        const bool begins = std::any_of(items.cbegin(), items.cend(), [](const Item &item) { return item.runBegins; });
        m_runBroken = (m_runBroken && !begins) || ofRun;
        return outcome;
    }
    // The runs' previous results as they were: a burst that is not kept leaves them so (its
    // rows are gone, and their keys may be given to other rows).
    QList<std::pair<Cursor, std::optional<qint64>>> cursors;
    for (const Item &item : items)
        if (item.after)
            cursors.append({item.after, *item.after});
    bool ok = true;
    for (const Item &item : items) {
        if (item.runBegins) {
            m_runBroken = false;
            continue;
        }
        if (!item.checkpointStream.isEmpty()) {
            // Only while every result the run handed over before is committed.
            if (m_runBroken)
                continue;
            ok = c->execute(QStringLiteral("INSERT OR REPLACE INTO %1 (ZSTREAMBAREJIDSTR, ZARCHIVEID) VALUES (?, ?)")
                                .arg(ChatStoreSchema::archiveCheckpointTable()),
                            {item.checkpointStream, item.checkpointId});
        } else {
            outcome.lastFiling = writeMessage(c, item.message, item.after.get());
            ok = outcome.lastFiling != Filing::Failed;
            if (outcome.lastFiling == Filing::Filed)
                ++outcome.filed;
        }
        if (!ok)
            break;
    }
    if (ok && m_beforeCommit)
        ok = m_beforeCommit();
    if (!ok || !c->executeScript(QStringLiteral("COMMIT"))) {
        // A commit that failed may leave the transaction open: nothing of it is kept.
        c->executeScript(QStringLiteral("ROLLBACK"));
        m_runBroken = m_runBroken || ofRun;
        for (auto it = cursors.crbegin(); it != cursors.crend(); ++it)
            *it->first = it->second;
        return Outcome{};
    }
    outcome.committed = true;
    outcome.renumbered = std::exchange(m_renumbered, false);
    return outcome;
}

void XmppMessageArchivingStorage::announce(const Outcome &outcome)
{
    if (outcome.committed && (outcome.filed > 0 || outcome.renumbered))
        emit changed();
    if (outcome.committed && outcome.renumbered)
        emit reordered();
}

void XmppMessageArchivingStorage::beginBurst() { m_burst = true; }

bool XmppMessageArchivingStorage::commitBurst()
{
    if (!m_burst)
        return true;
    m_burst = false;
    if (m_pending.isEmpty())
        return true;
    Outcome outcome;
    waitForWriter([this, &outcome, items = std::exchange(m_pending, {})] { outcome = writeBurst(items); });
    announce(outcome);
    return outcome.committed;
}

void XmppMessageArchivingStorage::commitBurstLater(std::function<void(bool)> done)
{
    const bool open = std::exchange(m_burst, false);
    if (!open || m_pending.isEmpty()) {
        if (done)
            done(true);
        return;
    }
    onWriter([this, done = std::move(done), items = std::exchange(m_pending, {})] {
        const Outcome outcome = writeBurst(items);
        QMetaObject::invokeMethod(
            this,
            [this, done, outcome] {
                announce(outcome);
                if (done)
                    done(outcome.committed);
            },
            Qt::QueuedConnection);
    });
}

bool XmppMessageArchivingStorage::FiledRow::sentFromHere() const
{
    if (!outgoing)
        return false;
    const std::optional<XmlElement> parsed = XmlElement::parse(stanza);
    return parsed && !parsed->hasAttribute(QStringLiteral("from"));
}

std::optional<XmppMessageArchivingStorage::FiledRow>
XmppMessageArchivingStorage::filedRow(SqliteConnection *c, const XmppArchivedMessage &m)
{
    const auto row = [&](const QString &condition, const QVariantList &values) -> std::optional<FiledRow> {
        auto q = c->prepare(QStringLiteral("SELECT Z_PK, ZSORTKEY, ZTIMESTAMP, ZSTANZAID, ZOUTGOING, ZMESSAGESTR "
                                           "FROM %1 WHERE ZSTREAMBAREJIDSTR = ? AND %2")
                                .arg(messageTable(), condition));
        if (!q || !q->bindAll(values) || q->step() != SqliteStatement::Step::Row)
            return std::nullopt;
        FiledRow r;
        r.pk = q->integer(0);
        r.place = q->integer(1);
        r.timestampMs = q->integer(2);
        r.stanzaId = q->textOrEmpty(3);
        r.outgoing = q->integer(4) != 0;
        r.stanza = q->textOrEmpty(5);
        return r;
    };
    if (!m.stanzaId.isEmpty()) {
        if (auto r = row(QStringLiteral("ZSTANZAID = ?"), {m.streamBareJidStr, m.stanzaId}))
            return r;
    }
    if (m.filingKey.isEmpty())
        return std::nullopt;
    return row(QStringLiteral("ZBAREJIDSTR = ? AND ZFILINGKEY = ?"), {m.streamBareJidStr, m.bareJidStr, m.filingKey});
}

bool XmppMessageArchivingStorage::placeAsArchived(SqliteConnection *c, const XmppArchivedMessage &m,
                                                  const FiledRow &row, std::optional<qint64> *after)
{
    const bool sameCopy = m.stanzaId.isEmpty() || row.stanzaId.isEmpty() || row.stanzaId == m.stanzaId;
    // Another copy of the same message in the server's archive: its sender sent it again (a
    // new session after a cut). The earlier copy gives the message its place; a later one
    // leaves it, and the run's place, where they are. A stamp in whole seconds says only
    // the second.
    if (!sameCopy && m.timestampMs / 1000 >= row.timestampMs / 1000)
        return true;
    // The row takes this copy's id (and, from a later copy's, its earlier time), so that
    // the later copy is known as such when it comes.
    if (row.stanzaId != m.stanzaId && !m.stanzaId.isEmpty() &&
        !c->execute(QStringLiteral("UPDATE %1 SET ZSTANZAID = ?, ZTIMESTAMP = ? WHERE Z_PK = ?").arg(messageTable()),
                    {m.stanzaId, sameCopy ? row.timestampMs : m.timestampMs, row.pk}))
        return false;
    const std::optional<qint64> previous = *after ? placeOf(c, **after) : std::nullopt;
    // What this device sent keeps its place: the device is its sender, and its order is the
    // sender's own. The run goes on from it unless it stands before the previous result.
    if (row.sentFromHere()) {
        if (!previous || row.place > *previous)
            *after = row.pk;
        return true;
    }
    if (!previous) {
        // The run's first result of the conversation, with no result before it to go by: a
        // copy that came within its stamp's second stands where it came (the order the
        // server passed it on). One that came later was held or sent again on the way and
        // was filed after messages the server had after it: it goes by its stamp.
        if (row.timestampMs > lastOfStamp(m.timestampMs) &&
            !moveRightAfter(c, m, row, timeAnchor(c, m, m.timestampMs, row.pk)))
            return false;
    } else if (!moveRightAfter(c, m, row, previous)) {
        // The server's archive holds a conversation in the order its messages reached it,
        // which is their senders' order: a result goes right after the previous one, whether
        // it was filed before it or after other messages (it came late by another path: a
        // delivery held for a dropped session, a copy, a sender's second try).
        return false;
    }
    *after = row.pk;
    return true;
}

std::optional<qint64> XmppMessageArchivingStorage::placeOf(SqliteConnection *c, qint64 pk)
{
    auto q = c->prepare(QStringLiteral("SELECT ZSORTKEY FROM %1 WHERE Z_PK = ?").arg(messageTable()));
    if (q && q->bind(1, pk) && q->step() == SqliteStatement::Step::Row && !q->isNull(0))
        return q->integer(0);
    return std::nullopt;
}

qint64 XmppMessageArchivingStorage::lastOfStamp(qint64 timestampMs)
{
    // A stamp in whole seconds (a server's) says only the second.
    return timestampMs % 1000 == 0 ? timestampMs + 999 : timestampMs;
}

std::optional<qint64> XmppMessageArchivingStorage::timeAnchor(SqliteConnection *c, const XmppArchivedMessage &m,
                                                              qint64 timestampMs, qint64 exceptPk)
{
    auto q = c->prepare(QStringLiteral("SELECT ZSORTKEY FROM %1 WHERE ZBAREJIDSTR = ? AND ZSTREAMBAREJIDSTR = ? "
                                       "AND ZTIMESTAMP <= ? AND Z_PK != ? ORDER BY ZTIMESTAMP DESC, ZSORTKEY DESC "
                                       "LIMIT 1")
                            .arg(messageTable()));
    if (q && q->bindAll({m.bareJidStr, m.streamBareJidStr, lastOfStamp(timestampMs), exceptPk}) &&
        q->step() == SqliteStatement::Step::Row && !q->isNull(0))
        return q->integer(0);
    return std::nullopt;
}

bool XmppMessageArchivingStorage::moveRightAfter(SqliteConnection *c, const XmppArchivedMessage &m,
                                                 const FiledRow &row, std::optional<qint64> anchor)
{
    // Already there when nothing stands between: nothing moves, nobody reads again.
    auto q = c->prepare(QStringLiteral("SELECT Z_PK FROM %1 WHERE ZBAREJIDSTR = ? AND ZSTREAMBAREJIDSTR = ? %2 "
                                       "ORDER BY ZSORTKEY, Z_PK LIMIT 1")
                            .arg(messageTable(), anchor ? QStringLiteral("AND ZSORTKEY > ?") : QString()));
    QVariantList values{m.bareJidStr, m.streamBareJidStr};
    if (anchor)
        values << *anchor;
    if (!q || !q->bindAll(values))
        return false;
    const SqliteStatement::Step step = q->step();
    if (step == SqliteStatement::Step::Row && q->integer(0) == row.pk)
        return true;
    q.reset();
    std::optional<qint64> place;
    if (anchor) {
        place = freePlace(c, m, row.timestampMs, anchor);
    } else {
        auto first = c->prepare(QStringLiteral("SELECT MIN(ZSORTKEY) FROM %1 WHERE ZBAREJIDSTR = ? AND "
                                               "ZSTREAMBAREJIDSTR = ?")
                                    .arg(messageTable()));
        if (first && first->bindAll({m.bareJidStr, m.streamBareJidStr}) &&
            first->step() == SqliteStatement::Step::Row && !first->isNull(0))
            place = first->integer(0) - kPlaceGap;
    }
    if (!place ||
        !c->execute(QStringLiteral("UPDATE %1 SET ZSORTKEY = ? WHERE Z_PK = ?").arg(messageTable()), {*place, row.pk}))
        return false;
    m_renumbered = true;
    return true;
}

std::optional<qint64> XmppMessageArchivingStorage::freePlace(SqliteConnection *c, const XmppArchivedMessage &m,
                                                             qint64 timestampMs, std::optional<qint64> after)
{
    const auto one = [&](const QString &sql, const QVariantList &values) -> std::optional<qint64> {
        auto q = c->prepare(sql.arg(messageTable()));
        if (q && q->bindAll(values) && q->step() == SqliteStatement::Step::Row && !q->isNull(0))
            return q->integer(0);
        return std::nullopt;
    };
    const QVariantList conversation{m.bareJidStr, m.streamBareJidStr};
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<qint64> before = after;
        if (!before) {
            // By time: after the latest message of that time or earlier. Mostly that is the
            // conversation's last one, found at once through the place index. A stamp in
            // whole seconds (a server's) says only the second: every message of that second,
            // stamped in milliseconds by the local clock, may have come before it.
            const qint64 until = lastOfStamp(timestampMs);
            const auto last = one(QStringLiteral("SELECT ZTIMESTAMP FROM %1 WHERE ZBAREJIDSTR = ? AND "
                                                 "ZSTREAMBAREJIDSTR = ? ORDER BY ZSORTKEY DESC LIMIT 1"),
                                  conversation);
            if (!last || *last <= until) {
                const auto end = one(QStringLiteral("SELECT MAX(ZSORTKEY) FROM %1 WHERE ZBAREJIDSTR = ? AND "
                                                    "ZSTREAMBAREJIDSTR = ?"),
                                     conversation);
                return end ? *end + kPlaceGap : 0;
            }
            before = timeAnchor(c, m, timestampMs);
            if (!before) {
                // Older than everything: before the first.
                const auto first = one(QStringLiteral("SELECT MIN(ZSORTKEY) FROM %1 WHERE ZBAREJIDSTR = ? AND "
                                                      "ZSTREAMBAREJIDSTR = ?"),
                                       conversation);
                return first ? *first - kPlaceGap : 0;
            }
        }
        const auto next = one(QStringLiteral("SELECT MIN(ZSORTKEY) FROM %1 WHERE ZBAREJIDSTR = ? AND "
                                             "ZSTREAMBAREJIDSTR = ? AND ZSORTKEY > ?"),
                              conversation + QVariantList{*before});
        if (!next)
            return *before + kPlaceGap;
        if (*next - *before >= 2)
            return *before + qMin(kPlaceStep, (*next - *before) / 2);
        // No place left between the two: spread the conversation out and look again after
        // the same message in its new place.
        const auto beforePk = one(QStringLiteral("SELECT MAX(Z_PK) FROM %1 WHERE ZBAREJIDSTR = ? AND "
                                                 "ZSTREAMBAREJIDSTR = ? AND ZSORTKEY = ?"),
                                  conversation + QVariantList{*before});
        if (!beforePk || !renumber(c, m.bareJidStr, m.streamBareJidStr))
            return std::nullopt;
        after = one(QStringLiteral("SELECT ZSORTKEY FROM %1 WHERE Z_PK = ?"), {*beforePk});
        if (!after)
            return std::nullopt;
    }
    return std::nullopt;
}

bool XmppMessageArchivingStorage::renumber(SqliteConnection *c, const QString &bareJid, const QString &stream)
{
    m_renumbered = true;
    return c->execute(QStringLiteral("UPDATE %1 SET ZSORTKEY = r.n * ? FROM (SELECT Z_PK AS pk, ROW_NUMBER() OVER "
                                     "(ORDER BY ZSORTKEY, Z_PK) AS n FROM %1 WHERE ZBAREJIDSTR = ? AND "
                                     "ZSTREAMBAREJIDSTR = ?) AS r WHERE %1.Z_PK = r.pk")
                          .arg(messageTable()),
                      {kPlaceGap, bareJid, stream});
}

XmppMessageArchivingStorage::Filing XmppMessageArchivingStorage::writeMessage(SqliteConnection *c,
                                                                              const XmppArchivedMessage &m,
                                                                              std::optional<qint64> *after)
{
    if (const std::optional<FiledRow> filed = filedRow(c, m)) {
        // A result of the server's archive gives the message its place in the archive's order.
        if (after)
            return placeAsArchived(c, m, *filed, after) ? Filing::AlreadyFiled : Filing::Failed;
        // Found by its filing key, a copy from another path leaves the filed one as it is:
        // the archive's id it carries may be that of a second copy (its sender sent it
        // again), and the row keeps the id of the copy whose place it has.
        return Filing::AlreadyFiled;
    }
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
    // After the run's previous result (found by its row: a renumbering moves places).
    const std::optional<qint64> previous = after && *after ? placeOf(c, **after) : std::nullopt;
    const std::optional<qint64> place = after ? freePlace(c, m, timestampMs, previous) : endPlace(c, m);
    if (!place)
        return Filing::Failed;
    bool ok = c->execute(
        QStringLiteral("INSERT INTO %1 (Z_ENT, Z_OPT, ZCOMPOSING, ZOUTGOING, ZTIMESTAMP, "
                       "ZBAREJIDSTR, ZBODY, ZMESSAGESTR, ZRESOURCE, ZSTREAMBAREJIDSTR, ZTHREAD, "
                       "ZFILINGKEY, ZSTANZAID, ZSORTKEY) "
                       "VALUES (?, 1, 0, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?)")
            .arg(messageTable()),
        {int(ChatStoreSchema::MessageEntity), m.outgoing ? 1 : 0, timestampMs, m.bareJidStr,
         m.body, m.messageStr, m.resource.isEmpty() ? QVariant() : QVariant(m.resource),
         m.streamBareJidStr, m.filingKey.isEmpty() ? QVariant() : QVariant(m.filingKey),
         m.stanzaId.isEmpty() ? QVariant() : QVariant(m.stanzaId), *place});
    qint64 rowKey = 0;
    if (ok) {
        auto key = c->prepare(QStringLiteral("SELECT last_insert_rowid()"));
        ok = key && key->step() == SqliteStatement::Step::Row;
        rowKey = ok ? key->integer(0) : 0;
    }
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
    if (!ok)
        return Filing::Failed;
    if (after)
        *after = rowKey;
    return Filing::Filed;
}

std::optional<std::pair<QString, qint64>> XmppMessageArchivingStorage::archivedRow(const QString &stream,
                                                                                  const QString &archiveId) const
{
    SqliteConnection *c = archiveId.isEmpty() ? nullptr : db();
    auto q = c ? c->prepare(QStringLiteral("SELECT ZBAREJIDSTR, Z_PK FROM %1 WHERE ZSTREAMBAREJIDSTR = ? AND ZSTANZAID = ?")
                                .arg(messageTable()))
               : nullptr;
    if (q && q->bindAll({stream, archiveId}) && q->step() == SqliteStatement::Step::Row)
        return std::pair{q->textOrEmpty(0), q->integer(1)};
    return std::nullopt;
}

QString XmppMessageArchivingStorage::archiveCheckpoint(const QString &stream) const
{
    SqliteConnection *c = db();
    auto q = c ? c->prepare(QStringLiteral("SELECT ZARCHIVEID FROM %1 WHERE ZSTREAMBAREJIDSTR = ?")
                                .arg(ChatStoreSchema::archiveCheckpointTable()))
               : nullptr;
    if (q && q->bind(1, stream) && q->step() == SqliteStatement::Step::Row)
        return q->textOrEmpty(0);
    return QString();
}

bool XmppMessageArchivingStorage::setArchiveCheckpoint(const QString &stream, const QString &archiveId)
{
    if (stream.isEmpty())
        return false;
    const bool own = !m_burst;
    beginBurst();
    m_pending.append({XmppArchivedMessage(), nullptr, stream, archiveId});
    return !own || commitBurst();
}

void XmppMessageArchivingStorage::beginArchiveRun()
{
    if (m_burst) {
        Item begins;
        begins.runBegins = true;
        m_pending.append(begins);
        return;
    }
    onWriter([this] { m_runBroken = false; });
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
    return read(QStringLiteral("ORDER BY ZSORTKEY ASC, Z_PK ASC"), bareJid, stream, {}, Stanza::Whole);
}

QList<XmppArchivedMessage> XmppMessageArchivingStorage::lastMessages(const QString &bareJid, const QString &stream,
                                                                     int limit) const
{
    QList<XmppArchivedMessage> list =
        read(QStringLiteral("ORDER BY ZSORTKEY DESC, Z_PK DESC LIMIT ?"), bareJid, stream, {limit}, Stanza::ToName);
    std::reverse(list.begin(), list.end());
    return list;
}

QList<XmppArchivedMessage> XmppMessageArchivingStorage::messagesBefore(const QString &bareJid, const QString &stream,
                                                                       const XmppArchivedMessage &first,
                                                                       int limit) const
{
    QList<XmppArchivedMessage> list =
        read(QStringLiteral("AND (ZSORTKEY, Z_PK) < (?, ?) ORDER BY ZSORTKEY DESC, Z_PK DESC LIMIT ?"), bareJid,
             stream, {first.order, first.pk, limit}, Stanza::ToName);
    std::reverse(list.begin(), list.end());
    return list;
}

QList<XmppArchivedMessage> XmppMessageArchivingStorage::messagesArchivedAfter(const QString &bareJid,
                                                                              const QString &stream,
                                                                              qint64 pk) const
{
    return read(QStringLiteral("AND Z_PK > ? ORDER BY ZSORTKEY ASC, Z_PK ASC"), bareJid, stream, {pk},
                Stanza::ToName);
}

QList<XmppArchivedMessage> XmppMessageArchivingStorage::read(const QString &rest, const QString &bareJid,
                                                             const QString &stream, const QVariantList &values,
                                                             Stanza stanza) const
{
    QList<XmppArchivedMessage> list;
    SqliteConnection *c = db();
    if (!c)
        return list;
    // The stanza's text repeats the body: megabytes for a picture or a voice clip, read on the
    // interface thread. The chat screen needs it only to name the sender of a message filed
    // without the sender's resource.
    const QString stanzaColumn = stanza == Stanza::Whole
                                     ? QStringLiteral("ZMESSAGESTR")
                                     : QStringLiteral("CASE WHEN IFNULL(ZOUTGOING, 0) = 0 AND IFNULL(ZRESOURCE, '') = '' "
                                                      "THEN ZMESSAGESTR END");
    auto q = c->prepare(QStringLiteral("SELECT Z_PK, ZBAREJIDSTR, ZBODY, ZTIMESTAMP, ZOUTGOING, "
                                       "%3, ZRESOURCE, ZSTREAMBAREJIDSTR, ZFILINGKEY, ZSTANZAID, ZSORTKEY FROM %1 "
                                       "WHERE ZBAREJIDSTR = ? AND (? = '' OR ZSTREAMBAREJIDSTR = ?) %2")
                            .arg(messageTable(), rest, stanzaColumn));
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
        m.filingKey = q->textOrEmpty(8);
        m.stanzaId = q->textOrEmpty(9);
        m.order = q->integer(10);
        list.append(m);
    }
    return list;
}

} // namespace platform
