/*
 * Reads the chat roster file: contacts, groups and the memberships that link them, plus generic
 * access to a table by name. Fixed queries go through the inherited query, while work that needs
 * the connection itself goes through withStore; both report an Outcome. The reading methods mostly
 * turn CannotPrepare into std::nullopt and CannotOpen into an empty result, so callers can tell
 * the two apart. getAllGroupAndContract builds on the single-table readers and joins their lists
 * in memory. Fixed queries with SELECT * rely on column positions.
 */
#include "data/YWDataBase.h"

#include "model/JsonValue.h"

#include "platform/app/SharedInstance.h"
#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"

#include <QLoggingCategory>
#include <mutex>

Q_LOGGING_CATEGORY(lcChatStore, "anlan.db.chat")

using platform::ChatStoreSchema;
using platform::SqliteConnection;
using platform::SqliteStatement;

namespace {
QString selectAll(const QString &table) { return QStringLiteral("SELECT * FROM ") + table; }

// Stored as a 64-bit integer, so that row keys keep their full range in the QVariant.
QVariant integerAt(const SqliteStatement &row, int column) { return qlonglong(row.integer(column)); }

// A whole table's rows, or nothing (and a warning naming the table) when its statement
// could not be prepared.
std::optional<QVariantList> listOrFailure(bool cannotPrepare, const QString &table, const QVariantList &list)
{
    // A file that could not be opened also comes this way, with `list` still empty and no warning.
    if (!cannotPrepare)
        return list;
    qCWarning(lcChatStore).noquote()
        << QStringLiteral("Error:failed to prepare statement with message: get dataFrom %1").arg(table);
    return std::nullopt;
}

// The keys of a contact row's twelve columns, in column order: six integers, then six
// texts. The contact list and the lookup by name differ in two names only: column 2 and
// column 11 ("Z_OPT" and "ZSUBSCRIPTION" in the list, "ZPHOTO" and "ZSUBSCRIPRION" in the
// lookup), so those two are given.
QVariantMap contactRow(const SqliteStatement &row, const char *column2, const char *column11)
{
    // Positions matter beyond this function: getName compares column 8 (ZJIDSTR) and returns
    // column 9 (ZNICKNAME), and getUserDic searches column 9.
    const char *const keys[12] = {"Z_PK", "Z_ENT", column2, "ZSECTIONNUM", "ZUNREADMESSAGES", "ZPRIMARYRESOURCE",
                                  "ZASK", "ZDISPLAYNAME", "ZJIDSTR", "ZNICKNAME", "ZSTREAMBAREJIDSTR", column11};
    QVariantMap map;
    for (int i = 0; i < 12; ++i)
        map.insert(QString::fromLatin1(keys[i]), i < 6 ? integerAt(row, i) : QVariant(row.textOrEmpty(i)));
    return map;
}
} // namespace

YWDataBase::YWDataBase() : ChatStoreReader(ChatStoreSchema::rosterFileName()) {}

YWDataBase *YWDataBase::shareDataBase()
{
    static platform::SharedInstance<YWDataBase> instance(
        [] { return platform::SharedInstance<YWDataBase>::adopt(new YWDataBase()); });
    return &instance.get();
}

std::optional<QString> YWDataBase::getName(const QString &jid)
{
    // Stays an empty, non-null text when no row matches or the file cannot be opened; only a
    // failed statement gives std::nullopt.
    QString name = QLatin1String("");
    const auto outcome = query(selectAll(ChatStoreSchema::rosterUserTable()), {},
                               [&](const SqliteStatement &row) {
                                   // Every row is read, so the last match wins.
                                   if (row.textOrEmpty(8) == jid)
                                       name = row.textOrEmpty(9);
                                   return true;
                               });
    if (outcome == Outcome::CannotPrepare)
        return std::nullopt;
    return name;
}

// The argument is compared with column 9, stored under "ZNICKNAME", not with "ZDISPLAYNAME" in
// column 7. The first match ends the scan, whereas getName lets the last one win. No match gives
// an empty map.
std::optional<QVariantMap> YWDataBase::getUserDic(const QString &displayName)
{
    QVariantMap map;
    const auto outcome =
        query(selectAll(ChatStoreSchema::rosterUserTable()), {}, [&](const SqliteStatement &row) {
            if (row.textOrEmpty(9) != displayName)
                return true;
            map = contactRow(row, "ZPHOTO", "ZSUBSCRIPRION");
            return false;
        });
    if (outcome == Outcome::CannotPrepare)
        return std::nullopt;
    return map;
}

std::optional<QVariantList> YWDataBase::getAllContract()
{
    QVariantList list;
    const QString table = ChatStoreSchema::rosterUserTable();
    // The statement has no ORDER BY, so callers must not count on a particular order of contacts.
    const auto outcome = query(selectAll(table), {}, [&](const SqliteStatement &row) {
        list.append(contactRow(row, "Z_OPT", "ZSUBSCRIPTION"));
        return true;
    });
    return listOrFailure(outcome == Outcome::CannotPrepare, table, list);
}

std::optional<QVariantList> YWDataBase::getAllGroups()
{
    QVariantList list;
    const QString table = ChatStoreSchema::rosterGroupTable();
    // The columns are named here, so positions 0 and 1 below are fixed by the statement and not by
    // the table. The order by key carries over into getAllGroupAndContract.
    const auto outcome = query(QStringLiteral("SELECT ZNAME  ,Z_PK FROM ") + table
                                   + QStringLiteral(" ORDER BY Z_PK"),
                               {}, [&](const SqliteStatement &row) {
                                   list.append(QVariantMap{{QStringLiteral("ZNAME"), row.textOrEmpty(0)},
                                                           {QStringLiteral("Z_PK"), integerAt(row, 1)}});
                                   return true;
                               });
    return listOrFailure(outcome == Outcome::CannotPrepare, table, list);
}

std::optional<QVariantList> YWDataBase::getDataFromUsers()
{
    const QString table = ChatStoreSchema::rosterMembershipTable();
    // The names come from the file itself, by way of a dictionary that covers every table, so this
    // one line reads the column names of all of them.
    const QStringList columns = getAllDictionary().value(table).toStringList();
    QVariantList list;
    const auto outcome = query(selectAll(table), {}, [&](const SqliteStatement &row) {
        QVariantMap map;
        // "Z_1GROUPS" takes column 0 and any other name column 1, which fits a table of two
        // columns. A row (2, 7) with the columns Z_1GROUPS and Z_3USERS becomes {Z_1GROUPS: 2,
        // Z_3USERS: 7}.
        for (const QString &column : columns)
            map.insert(column, integerAt(row, column == QLatin1String("Z_1GROUPS") ? 0 : 1));
        list.append(map);
        return true;
    });
    if (outcome == Outcome::CannotPrepare)
        return std::nullopt;
    return list;
}

QVariantList YWDataBase::getAllGroupAndContract()
{
    QVariantList groups;
    QVariantList memberships;
    QVariantList contacts;
    // Three tables and the table dictionary: one opening of the file for all of them.
    sharingOneConnection([&] {
        // A table that cannot be read counts as empty. Without groups the whole result is empty;
        // without memberships or contacts the groups remain, with no members.
        groups = getAllGroups().value_or(QVariantList());
        memberships = getDataFromUsers().value_or(QVariantList());
        contacts = getAllContract().value_or(QVariantList());
    });
    QVariantList result;
    // Joins the lists by key. Group "Friends" with Z_PK 2, a membership {Z_1GROUPS: 2, Z_3USERS:
    // 7} and a contact with Z_PK 7 give the entry {"Friends": [that contact]}. A membership whose
    // contact is not found adds nothing, and a contact in two groups appears in both.
    for (const QVariant &groupValue : groups) {
        const QVariantMap group = groupValue.toMap();
        const qint64 groupKey = JsonValue::intValue(group.value(QStringLiteral("Z_PK")));
        QVariantList members;
        for (const QVariant &membershipValue : memberships) {
            const QVariantMap membership = membershipValue.toMap();
            if (JsonValue::intValue(membership.value(QStringLiteral("Z_1GROUPS"))) != groupKey)
                continue;
            const qint64 userKey = JsonValue::intValue(membership.value(QStringLiteral("Z_3USERS")));
            for (const QVariant &contact : contacts) {
                if (JsonValue::intValue(contact.toMap().value(QStringLiteral("Z_PK"))) == userKey)
                    members.append(contact);
            }
        }
        // One single-entry map per group, not one map for all, keeps the group order and keeps
        // groups of the same name apart. A group without members is listed with an empty list.
        result.append(QVariantMap{{group.value(QStringLiteral("ZNAME")).toString(), members}});
    }
    return result;
}

std::optional<QStringList> YWDataBase::getAllTableName()
{
    std::optional<QStringList> names;
    const auto outcome = withStore([&](SqliteConnection &db) {
        names = db.tableNames();
        return names ? Outcome::Rows : Outcome::CannotPrepare;
    });
    // `names` was never set in this case, so without this check an unopened file would look like a
    // failed statement.
    if (outcome == Outcome::CannotOpen)
        return QStringList();
    return names;
}

std::optional<QStringList> YWDataBase::getTagsOFTable(const QString &tableName)
{
    QStringList tags;
    const auto outcome = withStore([&](SqliteConnection &db) {
        // An empty answer means the table name was not accepted; it is reported in the same way as
        // a statement that could not be prepared.
        const QString table = knownTable(db, tableName);
        if (table.isEmpty())
            return Outcome::CannotPrepare;
        tags = db.columnNames(table);
        return Outcome::Rows;
    });
    if (outcome == Outcome::CannotPrepare) {
        qCWarning(lcChatStore) << "Error:failed to prepare statement with message: get tag";
        return std::nullopt;
    }
    return tags;
}

// Calls withStore once for the table names and once more for each table, so three tables take four
// calls. This is why getAllGroupAndContract, which gets here through getDataFromUsers, shares a
// connection. A table whose columns cannot be read stays in the result with an empty list.
QVariantMap YWDataBase::getAllDictionary()
{
    QVariantMap dictionary;
    for (const QString &table : getAllTableName().value_or(QStringList()))
        dictionary.insert(table, getTagsOFTable(table).value_or(QStringList()));
    return dictionary;
}

std::optional<QVariantList> YWDataBase::getDataFrom(const QString &tableName)
{
    QVariantList list;
    const auto outcome = withStore([&](SqliteConnection &db) {
        const QString table = knownTable(db, tableName);
        if (table.isEmpty())
            return Outcome::CannotPrepare;
        const QStringList columns = db.columnNames(table);
        // A table name cannot be bound as a value, so it is put into the text as a quoted
        // identifier.
        auto statement = db.prepare(selectAll(SqliteConnection::quoteIdentifier(table)));
        if (!statement)
            return Outcome::CannotPrepare;
        // Any step other than a row ends the loop, and the rows gathered until then are the
        // result.
        while (statement->step() == SqliteStatement::Step::Row) {
            QVariantMap map;
            for (int i = 0; i < columns.size(); ++i)
                map.insert(columns.at(i), statement->textOrEmpty(i));
            list.append(map);
        }
        return Outcome::Rows;
    });
    if (outcome == Outcome::CannotPrepare)
        return std::nullopt;
    return list;
}

std::optional<QVariantMap> YWDataBase::select(const QString &columnName, const QString &tableName)
{
    QVariantList values;
    const auto outcome = withStore([&](SqliteConnection &db) {
        const QString table = knownTable(db, tableName);
        // The column is checked beforehand because SQLite may take an unknown double-quoted name
        // for a text literal, and the statement would then be prepared instead of refused. Case is
        // ignored, as SQLite does for column names.
        if (table.isEmpty() || !db.columnNames(table).contains(columnName, Qt::CaseInsensitive))
            return Outcome::CannotPrepare;
        // Both names go into one arg call, so a "%2" inside the column name is not replaced in its
        // turn.
        auto statement = db.prepare(QStringLiteral("SELECT %1 FROM %2")
                                        .arg(SqliteConnection::quoteIdentifier(columnName),
                                             SqliteConnection::quoteIdentifier(table)));
        if (!statement)
            return Outcome::CannotPrepare;
        while (statement->step() == SqliteStatement::Step::Row)
            values.append(statement->textOrEmpty(0));
        return Outcome::Rows;
    });
    switch (outcome) {
    case Outcome::CannotPrepare:
        qCWarning(lcChatStore) << "Error:failed to prepare statement with message: get testValue";
        return std::nullopt;
    case Outcome::CannotOpen:
        return QVariantMap();
    case Outcome::Rows:
        break;
    }
    // The key is the caller's spelling: asking for "zname" gives {"zname": [...]} even if the
    // column is ZNAME.
    return QVariantMap{{columnName, values}};
}

// Deletes the rows and leaves the table itself in place. The result is true when the statement
// ran, even if there was nothing to delete, and false when the file could not be opened.
bool YWDataBase::deleteTable(const QString &tableName)
{
    bool deleted = false;
    withStore([&](SqliteConnection &db) {
        const QString table = knownTable(db, tableName);
        if (table.isEmpty()) {
            qCWarning(lcChatStore).noquote()
                << QStringLiteral("Error:failed to delete:%1").arg(tableName);
            return Outcome::CannotPrepare;
        }
        deleted = db.execute(QStringLiteral("DELETE FROM ") + SqliteConnection::quoteIdentifier(table));
        if (!deleted)
            qCWarning(lcChatStore) << "Error : failed to delete the database with message"
                                   << db.lastError();
        return Outcome::Rows;
    });
    return deleted;
}

bool YWDataBase::run(const QString &sql, const QVariantList &values)
{
    // Stays false both when the store cannot be opened and when the statement fails; the result
    // does not tell which.
    bool done = false;
    withStore([&](SqliteConnection &db) {
        done = db.execute(sql, values);
        return Outcome::Rows;
    });
    return done;
}

bool YWDataBase::insert(const QString &sql, const QString &, const QVariantMap &data)
{
    QVariantList values;
    // A QVariantMap runs in key order, so the placeholders in `sql` must follow the sorted keys,
    // not the order of insertion. With {"b": 1, "a": 2}, the value of "a" is bound first, then
    // that of "b". Each value is bound as text.
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        values.append(JsonValue::text(it.value()));
    return run(sql, values);
}

// Binds nothing, so the statement has to carry all its data in its own text.
bool YWDataBase::createTestList(const QString &, const QString &sql, const QVariantMap &)
{
    return run(sql, {});
}

bool YWDataBase::createTestList(const QString &, const QString &sql) { return run(sql, {}); }
