#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One prepared statement; finalized when it goes out of scope. Values always reach SQL as
// bound parameters, never as statement text.
class SqliteStatement {
public:
    enum class Step { Row, Done, Error };

    SqliteStatement(sqlite3_stmt *statement, sqlite3 *db);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Binds one value to the 1-based parameter: nothing, JSON null and a null text bind
    // NULL; booleans and whole numbers bind as integers (a double without a fraction too,
    // so a JSON number written into a text column reads back as "12", not "12.0"); other
    // numbers as reals, bytes as a blob, anything else as its text.
    bool bind(int index, const QVariant &value);
    // Binds the values to parameters 1, 2, ... in order; true when every bind succeeded.
    bool bindAll(const QVariantList &values);

    Step step();
    // The result code of the last step or bind.
    int lastResult() const { return m_lastResult; }

    int columnCount() const;
    QString columnName(int column) const;
    // The position of a result column by name, or -1.
    int columnIndex(const QString &name) const;
    int columnIndex(const char *utf8Name) const;
    bool isNull(int column) const;
    // The column as text; NULL gives an invalid QVariant.
    QVariant text(int column) const;
    QVariant text(const QString &name) const;
    QVariant text(const char *utf8Name) const;
    // The column as text, NULL as the empty text.
    QString textOrEmpty(int column) const;
    qint64 integer(int column) const;

private:
    sqlite3_stmt *m_statement;
    int m_lastResult = 0;
    // Result column names, read once: rows are read by name, column by column.
    mutable std::vector<QByteArray> m_names;
    mutable bool m_namesRead = false;
};

} // namespace platform
