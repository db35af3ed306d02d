#pragma once

#include "data/ChatStoreReader.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Reads the chat stack's roster file (XMPPRoster.sqlite) directly: contacts, their display
// names, groups and group membership. Rows are read by column position.
//
// Results of the reading operations: nothing (std::nullopt) when there is no store file or
// the statement cannot be prepared (a corrupt file, an unknown table or column); an empty
// list, map or text when the file cannot be opened. Table and column names given by a
// caller are used only when the file's own schema lists them.
class YWDataBase : public ChatStoreReader {
public:
    static YWDataBase *shareDataBase();

    // The nickname (ZNICKNAME) of the last roster row whose address (ZJIDSTR) equals the
    // argument exactly; the empty text when no row matches.
    std::optional<QString> getName(const QString &jid);
    // The first contact whose nickname equals the argument, as a map (Z_PK, Z_ENT, ZPHOTO,
    // ZSECTIONNUM, ZUNREADMESSAGES, ZPRIMARYRESOURCE as integers; ZASK, ZDISPLAYNAME, ZJIDSTR,
    // ZNICKNAME, ZSTREAMBAREJIDSTR, ZSUBSCRIPRION as texts); an empty map when none matches.
    std::optional<QVariantMap> getUserDic(const QString &displayName);
    // Every contact as a map (Z_PK, Z_ENT, Z_OPT, ZSECTIONNUM, ZUNREADMESSAGES,
    // ZPRIMARYRESOURCE as integers; ZASK, ZDISPLAYNAME, ZJIDSTR, ZNICKNAME,
    // ZSTREAMBAREJIDSTR, ZSUBSCRIPTION as texts).
    std::optional<QVariantList> getAllContract();
    // Every group as {ZNAME: text, Z_PK: integer}, in Z_PK order.
    std::optional<QVariantList> getAllGroups();
    // Every membership row keyed by the membership table's column names (integers).
    std::optional<QVariantList> getDataFromUsers();
    // One single-entry map per group: the group name -> the list of its members' maps.
    QVariantList getAllGroupAndContract();

    std::optional<QStringList> getAllTableName();
    std::optional<QStringList> getTagsOFTable(const QString &tableName);
    // Each table name -> the list of its column names.
    QVariantMap getAllDictionary();
    // Every row of the table as column name -> text.
    std::optional<QVariantList> getDataFrom(const QString &tableName);
    // {column name: the texts of that column in every row}.
    std::optional<QVariantMap> select(const QString &columnName, const QString &tableName);
    // Empties the table; true when the statement ran to its end.
    bool deleteTable(const QString &tableName);
    // Runs the given statement with the texts of the map's values bound to parameters 1, 2,
    // ... in key order; true when it ran to its end. The table name is not used.
    bool insert(const QString &sql, const QString &tableName, const QVariantMap &data);
    // Run the given statement once on a connection of their own; true when it ran to its end.
    bool createTestList(const QString &unused, const QString &sql, const QVariantMap &unusedData);
    bool createTestList(const QString &unused, const QString &sql);

private:
    YWDataBase();
    bool run(const QString &sql, const QVariantList &values);
};
