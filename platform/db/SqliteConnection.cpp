/*
 * Opens an SQLite file and runs SQL on it, reporting failure by an empty result or false instead
 * of an exception. Apart from executeScript(), which gives its text straight to SQLite, the
 * queries go through prepare() and step the statement it returns. The error text belongs to the
 * connection, so lastError() has to be read before another call on it replaces the message.
 */
#include "platform/db/SqliteConnection.h"

#include "platform/db/SqliteMemoryFiles.h"
#include "platform/db/SqliteWalIndex.h"

#include <QLoggingCategory>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcSqlite, "anlan.db")

namespace platform {

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString &path, Mode mode,
                                                         bool verify)
{
    // Each connection is used by one thread at a time (the store serialises its own, the
    // readers open one per call), so SQLite's per-call connection mutex is not needed.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    // Without the create flag a missing file is an error and not a new, empty database.
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    const QByteArray name = path.toUtf8();
    sqlite3 *db = nullptr;
    // On disk, a log's index is kept where a file system that stops taking writes cannot end
    // the process over it (SqliteWalIndex).
    const int rc = sqlite3_open_v2(name.constData(), &db, flags,
                                   SqliteMemoryFiles::isOn() ? nullptr : SqliteWalIndex::vfsName());
    // SQLite usually hands back a connection even when opening fails. It holds the message, so it
    // is read first and closed afterwards; closing a null one does nothing.
    if (rc != SQLITE_OK) {
        qCWarning(lcSqlite) << "cannot open" << path << (db ? sqlite3_errmsg(db) : "");
        sqlite3_close(db);
        return nullptr;
    }
    // Error codes now carry detail in their upper bits, so a comparison with a basic code such as
    // SQLITE_BUSY must first mask with 0xff.
    sqlite3_extended_result_codes(db, 1);
    // Another connection (the chat stack's) may be writing the same file.
    sqlite3_busy_timeout(db, 2000);
    // From here on the destructor closes the handle on every return. The constructor is private,
    // which rules out make_unique.
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    // A new database has no tables and passes, since an empty list is still a result; only a
    // failed read is refused. A file locked against readers for longer than the busy timeout fails
    // here too.
    if (verify && !connection->tableNames()) {
        qCWarning(lcSqlite) << "not a usable database" << path << connection->lastError();
        return nullptr;
    }
    return connection;
}

// With a statement still open, sqlite3_close() would refuse and leave the connection open; this
// variant puts the closing off until the last statement is finalized.
SqliteConnection::~SqliteConnection() { sqlite3_close_v2(m_db); }

std::unique_ptr<SqliteStatement> SqliteConnection::prepare(const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &statement,
                                      nullptr);
    // Text that is empty or only a comment compiles without an error but gives no statement, and
    // counts as a failure here. Only the first statement in the text is compiled; what follows it
    // is ignored.
    if (rc != SQLITE_OK || !statement) {
        qCDebug(lcSqlite) << "prepare failed:" << sql << lastError();
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::make_unique<SqliteStatement>(statement, m_db);
}

bool SqliteConnection::execute(const QString &sql, const QVariantList &values)
{
    auto statement = prepare(sql);
    if (!statement || !statement->bindAll(values))
        return false;
    SqliteStatement::Step step;
    while ((step = statement->step()) == SqliteStatement::Step::Row) {
    }
    if (step == SqliteStatement::Step::Error)
        qCDebug(lcSqlite) << "statement failed:" << sql << lastError();
    return step == SqliteStatement::Step::Done;
}

bool SqliteConnection::executeScript(const QString &sql)
{
    char *message = nullptr;
    // Runs the statements in turn and stops at the first error. Those before it keep their effect,
    // and a transaction the script began can still be open, so the caller has to roll it back.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        qCDebug(lcSqlite) << "exec failed:" << sql << (message ? message : "");
    // SQLite allocated the message, so its own function must free it; null is allowed.
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool SqliteConnection::tableExists(const QString &name)
{
    // SQLite matches table names without regard to ASCII case, so both sides are lowered.
    auto statement = prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"));
    return statement && statement->bind(1, name)
           && statement->step() == SqliteStatement::Step::Row;
}

std::optional<QStringList> SqliteConnection::tableNames()
{
    auto statement =
        prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!statement)
        return std::nullopt;
    QStringList names;
    SqliteStatement::Step step;
    while ((step = statement->step()) == SqliteStatement::Step::Row)
        names << statement->textOrEmpty(0);
    // An error part way through discards the names read so far, so a partial list is never taken
    // for the full schema.
    if (step == SqliteStatement::Step::Error)
        return std::nullopt;
    return names;
}

QStringList SqliteConnection::columnNames(const QString &table)
{
    QStringList names;
    auto statement = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    if (!statement || !statement->bind(1, table))
        return names;
    while (statement->step() == SqliteStatement::Step::Row)
        names << statement->textOrEmpty(0);
    return names;
}

std::optional<QString> SqliteConnection::createStatement(const QString &table)
{
    // The name must match the stored spelling exactly, unlike in tableExists().
    auto statement = prepare(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    if (!statement || !statement->bind(1, table)
        || statement->step() != SqliteStatement::Step::Row)
        return std::nullopt;
    return statement->textOrEmpty(0);
}

QString SqliteConnection::lastError() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

QString SqliteConnection::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    // Identifiers cannot be bound as values, so a quote inside the name is doubled to keep it from
    // ending the identifier: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace platform
