/*
 * Lists, searches and edits the contact table of the chat archive, using the inherited query for
 * reading and withStore for changes. A row callback returns true to go on to the next row and
 * false to stop. Columns are read by position from SELECT *, so the code depends on the column
 * order of the table.
 */
#include "data/MUCDataBase.h"

#include "platform/app/SharedInstance.h"
#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"

#include <mutex>

using platform::ChatStoreSchema;
using platform::SqliteConnection;
using platform::SqliteStatement;

MUCDataBase::MUCDataBase() : ChatStoreReader(ChatStoreSchema::archiveFileName()) {}

MUCDataBase *MUCDataBase::shareDataBase()
{
    // The constructor is private, so the object is created here, inside a member, and handed over
    // through adopt.
    static platform::SharedInstance<MUCDataBase> instance(
        [] { return platform::SharedInstance<MUCDataBase>::adopt(new MUCDataBase()); });
    return &instance.get();
}

std::optional<QVariantList> MUCDataBase::getAllInfo()
{
    // The order matters: keys[i] names column i of the row, so index 4 is the timestamp.
    static const char *const keys[] = {"Z_PK",
                                       "Z_ENT",
                                       "Z_OPT",
                                       "ZMOSTRECENTMESSAGEOUTGOING",
                                       "ZMOSTRECENTMESSAGETIMESTAMP",
                                       "ZBAREJIDSTR",
                                       "ZMOSTRECENTMESSAGEBODY",
                                       "ZSTREAMBAREJIDSTR"};
    QVariantList list;
    const auto outcome = query(QStringLiteral("SELECT * FROM ") + ChatStoreSchema::archiveContactTable()
                                   + QStringLiteral(" ORDER BY ZMOSTRECENTMESSAGETIMESTAMP desc"),
                               {}, [&](const SqliteStatement &row) {
                                   QVariantMap map;
                                   for (int i = 0; i < 8; ++i)
                                       map.insert(QString::fromLatin1(keys[i]), row.textOrEmpty(i));
                                   list.append(map);
                                   return true;
                               });
    // A file that cannot be opened does not end here; it falls through to the empty list.
    if (outcome == Outcome::CannotPrepare)
        return std::nullopt;
    return list;
}

bool MUCDataBase::chaMessage(const QString &timestampText)
{
    bool found = false;
    query(QStringLiteral("SELECT * FROM ") + ChatStoreSchema::archiveContactTable(), {},
          [&](const SqliteStatement &row) {
              // Each row overwrites `found`, so the scan must stop at the first match or a later
              // row would reset it. The comparison is between texts: "5" does not match "5.0".
              found = row.textOrEmpty(4) == timestampText;
              return !found;
          });
    return found;
}

// The address is bound to the placeholder, so a quote in it stays plain data. Every row with this
// ZBAREJIDSTR changes, whatever its ZSTREAMBAREJIDSTR.
void MUCDataBase::changeMessage(const QString &bareJid)
{
    withStore([&](SqliteConnection &db) {
        db.execute(QStringLiteral("UPDATE ") + ChatStoreSchema::archiveContactTable()
                       + QStringLiteral(" SET ZMOSTRECENTMESSAGEOUTGOING=1 WHERE ZBAREJIDSTR=?"),
                   {bareJid});
        return Outcome::Rows;
    });
}

void MUCDataBase::deleteMessageAtIndext(const QString &bareJid)
{
    withStore([&](SqliteConnection &db) {
        db.execute(QStringLiteral("DELETE FROM ") + ChatStoreSchema::archiveContactTable()
                       + QStringLiteral(" WHERE ZBAREJIDSTR = ?"),
                   {bareJid});
        return Outcome::Rows;
    });
}
