/*
 * Runs one prepared SQLite statement: values go in through the binds, step() moves from row to
 * row, and the column readers give the current row. The constructor takes over the statement
 * handle, which the destructor finalizes. Parameters count from 1, result columns from 0. Binding
 * and stepping both write their code to m_lastResult, so it must be read before the next bind or
 * step.
 */
#include "platform/db/SqliteStatement.h"

#include <QByteArray>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace platform {

SqliteStatement::SqliteStatement(sqlite3_stmt *statement, sqlite3 *)
    : m_statement(statement)
{
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

bool SqliteStatement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_statement, index);
        break;
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(m_statement, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // SQLite integers are signed 64-bit: 9223372036854775807 still binds as an integer, while
        // 9223372036854775808 no longer fits and binds as a real.
        rc = u <= qulonglong(std::numeric_limits<qint64>::max())
                 ? sqlite3_bind_int64(m_statement, index, qint64(u))
                 : sqlite3_bind_double(m_statement, index, double(u));
        break;
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = value.toDouble();
        // 12.0 binds as the integer 12, 12.5 as a real. The bound lies just under 2^53, so each
        // whole double that passes is exact and fits qint64.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            rc = sqlite3_bind_int64(m_statement, index, qint64(d));
        else
            rc = sqlite3_bind_double(m_statement, index, d);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // The local bytes are gone before the statement runs, so SQLITE_TRANSIENT makes SQLite
        // take its own copy; the texts below need the same.
        rc = sqlite3_bind_blob64(m_statement, index, bytes.constData(), bytes.size(),
                                 SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QString: {
        const QString s = value.toString();
        if (s.isNull()) {
            rc = sqlite3_bind_null(m_statement, index);
        } else {
            const QByteArray utf8 = s.toUtf8();
            rc = sqlite3_bind_text64(m_statement, index, utf8.constData(), utf8.size(),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        break;
    }
    default: {
        if (!value.canConvert<QString>()) {
            rc = sqlite3_bind_null(m_statement, index);
            break;
        }
        const QByteArray utf8 = value.toString().toUtf8();
        rc = sqlite3_bind_text64(m_statement, index, utf8.constData(), utf8.size(),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
    m_lastResult = rc;
    return rc == SQLITE_OK;
}

bool SqliteStatement::bindAll(const QVariantList &values)
{
    bool ok = true;
    // bind() stands left of && so that it still runs after an earlier failure; lastResult() then
    // holds the last bind's code, not the failed one's.
    for (int i = 0; i < values.size(); ++i)
        ok = bind(i + 1, values.at(i)) && ok;
    return ok;
}

SqliteStatement::Step SqliteStatement::step()
{
    m_lastResult = sqlite3_step(m_statement);
    if (m_lastResult == SQLITE_ROW)
        return Step::Row;
    if (m_lastResult == SQLITE_DONE)
        return Step::Done;
    return Step::Error;
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_statement); }

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

int SqliteStatement::columnIndex(const QString &name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        // Case matters, and the first match wins when two columns share a name.
        if (columnName(i) == name)
            return i;
    }
    return -1;
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QVariant SqliteStatement::text(int column) const
{
    // The range check also catches the -1 of columnIndex(), so an unknown name reads like NULL.
    if (column < 0 || column >= columnCount() || isNull(column))
        return {};
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // The size must be asked after the text: sqlite3_column_text() may convert the value to UTF-8,
    // and this counts the converted bytes.
    const int size = sqlite3_column_bytes(m_statement, column);
    return QString::fromUtf8(data, size);
}

QVariant SqliteStatement::text(const QString &name) const { return text(columnIndex(name)); }

int SqliteStatement::columnIndex(const char *utf8Name) const
{
    // The names are copied at the first lookup and kept, so later lookups only compare bytes.
    if (!m_namesRead) {
        const int n = columnCount();
        m_names.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            m_names.emplace_back(sqlite3_column_name(m_statement, i));
        m_namesRead = true;
    }
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (std::strcmp(m_names[i].constData(), utf8Name) == 0)
            return int(i);
    }
    return -1;
}

QVariant SqliteStatement::text(const char *utf8Name) const { return text(columnIndex(utf8Name)); }

QString SqliteStatement::textOrEmpty(int column) const
{
    const QVariant v = text(column);
    return v.isValid() ? v.toString() : QString(QLatin1String(""));
}

qint64 SqliteStatement::integer(int column) const
{
    // NULL reads as 0; isNull() tells the two apart.
    return sqlite3_column_int64(m_statement, column);
}

} // namespace platform
