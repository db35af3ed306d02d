// Several connections of one database file in write-ahead-log mode, each opened through
// SqliteConnection (whose log index lives in shared memory), used at once from threads as the
// chat archive uses them: a writer committing, a reader that stays open, readers that open a
// connection per call and a worker that writes the log back from connections of its own.
// None may see the file locked, and every committed row stays.
#include "platform/db/SqliteConnection.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using platform::SqliteConnection;
using platform::SqliteStatement;

namespace {

// What went wrong, from any thread.
struct Faults {
    std::mutex mutex;
    QStringList list;
    void add(const QString &what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        list << what;
    }
};

qint64 count(SqliteConnection &c, Faults &faults, const QString &who)
{
    auto q = c.prepare(QStringLiteral("SELECT COUNT(*) FROM t"));
    if (!q || q->step() != SqliteStatement::Step::Row) {
        faults.add(who + QStringLiteral(": ") + c.lastError());
        return -1;
    }
    return q->integer(0);
}

TEST(SqliteWalIndexTest, ConnectionsOfOneFileNeverSeeItLockedAndKeepEveryRow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kRounds = 3;
    constexpr int kCommits = 100;
    constexpr int kRowsACommit = 20;
    Faults faults;
    for (int round = 0; round < kRounds; ++round) {
        // A new file each round, as a new installation makes: its number on the disk may be
        // the last one's.
        const QString path = dir.filePath(QStringLiteral("r%1.sqlite").arg(round));
        auto writer = SqliteConnection::open(path);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->executeScript(QStringLiteral(
            "CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT); PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")));
        std::atomic<bool> done{false};
        std::atomic<qint64> lastSeen{0};
        std::vector<std::thread> threads;
        // The reader that stays open.
        threads.emplace_back([&] {
            auto c = SqliteConnection::open(path, SqliteConnection::Mode::ReadWrite);
            if (!c) {
                faults.add(QStringLiteral("open reader"));
                return;
            }
            while (!done) {
                // What was committed before the read began, the read must see.
                const qint64 committed = lastSeen.load();
                const qint64 n = count(*c, faults, QStringLiteral("reader"));
                if (n < committed)
                    faults.add(QStringLiteral("reader saw %1 rows after %2 were committed").arg(n).arg(committed));
            }
        });
        // Readers that open a connection for each read.
        for (int r = 0; r < 2; ++r) {
            threads.emplace_back([&] {
                while (!done) {
                    auto c = SqliteConnection::open(path, SqliteConnection::Mode::ReadWrite, false);
                    if (!c)
                        faults.add(QStringLiteral("open per-call reader"));
                    else
                        count(*c, faults, QStringLiteral("per-call reader"));
                }
            });
        }
        // The worker writing the log back, a connection each time.
        threads.emplace_back([&] {
            while (!done) {
                auto c = SqliteConnection::open(path, SqliteConnection::Mode::ReadWrite, false);
                if (!c || !c->executeScript(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")))
                    faults.add(QStringLiteral("checkpoint: ") + (c ? c->lastError() : QString()));
            }
        });
        int id = 0;
        for (int i = 0; i < kCommits; ++i) {
            bool ok = writer->executeScript(QStringLiteral("BEGIN"));
            for (int k = 0; ok && k < kRowsACommit; ++k)
                ok = writer->execute(QStringLiteral("INSERT INTO t (id, body) VALUES (?, ?)"), {++id, QStringLiteral("row")});
            ok = ok && writer->executeScript(QStringLiteral("COMMIT"));
            if (!ok) {
                faults.add(QStringLiteral("round %1 commit %2: %3").arg(round).arg(i).arg(writer->lastError()));
                writer->executeScript(QStringLiteral("ROLLBACK"));
                break;
            }
            lastSeen = qint64(id);
        }
        done = true;
        for (std::thread &t : threads)
            t.join();
        // Alone again: the file becomes an ordinary one.
        EXPECT_TRUE(writer->executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"))) << qPrintable(writer->lastError());
        writer.reset();
        auto check = SqliteConnection::open(path, SqliteConnection::Mode::ReadOnly);
        ASSERT_TRUE(check);
        EXPECT_EQ(count(*check, faults, QStringLiteral("check")), qint64(kCommits) * kRowsACommit) << "round " << round;
        check.reset();
        QFile::remove(path);
    }
    EXPECT_TRUE(faults.list.isEmpty()) << qPrintable(faults.list.mid(0, 20).join(QLatin1Char('\n')));
}

// No connection stays open: each thread opens one, commits a row and closes it again, so the
// last connection of the file closes while others open. Every one must find the same index.
TEST(SqliteWalIndexTest, ConnectionsThatComeAndGoShareOneIndex)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.sqlite"));
    {
        auto c = SqliteConnection::open(path);
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->executeScript(
            QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT); PRAGMA journal_mode=WAL;")));
    }
    constexpr int kThreads = 4;
    constexpr int kRowsEach = 300;
    Faults faults;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRowsEach; ++i) {
                auto c = SqliteConnection::open(path, SqliteConnection::Mode::ReadWrite, false);
                if (!c) {
                    faults.add(QStringLiteral("open"));
                    continue;
                }
                if (!c->execute(QStringLiteral("PRAGMA synchronous=OFF")) ||
                    !c->execute(QStringLiteral("INSERT INTO t (body) VALUES (?)"), {QStringLiteral("%1.%2").arg(t).arg(i)}))
                    faults.add(QStringLiteral("thread %1 row %2: %3").arg(t).arg(i).arg(c->lastError()));
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    auto check = SqliteConnection::open(path, SqliteConnection::Mode::ReadOnly);
    ASSERT_TRUE(check);
    EXPECT_EQ(count(*check, faults, QStringLiteral("check")), qint64(kThreads) * kRowsEach);
    EXPECT_TRUE(faults.list.isEmpty()) << qPrintable(faults.list.mid(0, 20).join(QLatin1Char('\n')));
}

} // namespace
