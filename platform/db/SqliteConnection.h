#pragma once

#include "platform/db/SqliteStatement.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

struct sqlite3;

namespace platform {

// One SQLite connection, closed when it goes out of scope.
class SqliteConnection {
public:
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly };

    // Opens the file; nothing when it cannot be opened. SQLite reads a file lazily, so a
    // corrupt file opens; with verify the schema is read once here and such a file gives
    // nothing too.
    static std::unique_ptr<SqliteConnection> open(const QString &path,
                                                  Mode mode = Mode::ReadWriteCreate,
                                                  bool verify = true);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Nothing when the statement cannot be prepared.
    std::unique_ptr<SqliteStatement> prepare(const QString &sql);
    // Prepares, binds the values in order and runs the statement to its end; true when it
    // completed.
    bool execute(const QString &sql, const QVariantList &values = {});
    // Runs statement text without values (schema statements, BEGIN and COMMIT).
    bool executeScript(const QString &sql);

    bool tableExists(const QString &name);
    // The names of the file's tables (sqlite_master, type "table"); nothing when the
    // schema cannot be read.
    std::optional<QStringList> tableNames();
    // The table's column names in order (PRAGMA table_info); empty for an unknown table.
    QStringList columnNames(const QString &table);
    // The stored CREATE statement of a table, or nothing.
    std::optional<QString> createStatement(const QString &table);

    QString lastError() const;
    sqlite3 *handle() const { return m_db; }

    // A name as a quoted SQL identifier.
    static QString quoteIdentifier(const QString &name);

private:
    explicit SqliteConnection(sqlite3 *db) : m_db(db) {}
    sqlite3 *m_db;
};

} // namespace platform
