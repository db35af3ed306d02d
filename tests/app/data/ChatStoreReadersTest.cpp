// YWDataBase and MUCDataBase over small store files written with the chat stack's schema.
#include "data/MUCDataBase.h"
#include "data/YWDataBase.h"
#include "support/HomeTest.h"

#include "platform/app/ApplicationHome.h"
#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"

#include <QDir>
#include <QFile>

using platform::ChatStoreSchema;
using platform::SqliteConnection;

namespace {

// Gives each test a store folder without files and the helpers to fill one. Tests write rows
// through their own connection and then ask the shared readers, which find the same files by the
// paths in ChatStoreSchema.
class ChatStoreReadersTest : public testsupport::HomeTest {
protected:
    // Removing the folder means a test has only the store files it creates itself, so a roster
    // test runs without an archive and the other way round.
    void SetUp() override
    {
        HomeTest::SetUp();
        QDir(ChatStoreSchema::storeFolder()).removeRecursively();
    }

    // Creates the tables first and then opens a separate connection for the test's inserts; the
    // caller owns it. The check is EXPECT and not ASSERT, because GoogleTest's fatal assertions
    // can be used only in functions that return void.
    std::unique_ptr<SqliteConnection> roster()
    {
        EXPECT_TRUE(ChatStoreSchema::createRosterTables(ChatStoreSchema::rosterPath()));
        return SqliteConnection::open(ChatStoreSchema::rosterPath());
    }
    std::unique_ptr<SqliteConnection> archive()
    {
        EXPECT_TRUE(ChatStoreSchema::createArchiveTables(ChatStoreSchema::archivePath()));
        return SqliteConnection::open(ChatStoreSchema::archivePath());
    }

    // The values are bound by position, so they must follow the table's column order. The fixed 2
    // and 3 are what ContactsGroupsAndMembership later looks for in the third and fifth columns.
    // Leaving out the ask argument stores NULL.
    static void addUser(SqliteConnection &db, qint64 pk, const QString &jid, const QVariant &nick,
                        const QVariant &ask = QVariant())
    {
        // A failure here ends only this helper and not the calling test, which goes on with the
        // row missing.
        ASSERT_TRUE(db.execute("INSERT INTO ZXMPPUSERCOREDATASTORAGEOBJECT VALUES "
                               "(?,?,?,?,?,?,?,?,?,?,?,?)",
                               {pk, int(ChatStoreSchema::UserEntity), 2, 0, 3, 0, ask,
                                "display " + jid, jid, nick, "me@h", "both"}));
    }
    static void addGroup(SqliteConnection &db, qint64 pk, const QString &name)
    {
        ASSERT_TRUE(db.execute("INSERT INTO ZXMPPGROUPCOREDATASTORAGEOBJECT VALUES (?,?,?,?)",
                               {pk, int(ChatStoreSchema::GroupEntity), 1, name}));
    }
    // The group comes before the user, the reverse of how one might say "add a user to a group".
    // Both are plain integers, so a swap would compile.
    static void addMember(SqliteConnection &db, qint64 group, qint64 user)
    {
        ASSERT_TRUE(db.execute("INSERT INTO Z_1USERS VALUES (?,?)", {group, user}));
    }
    // The parameters run time, outgoing, body, but the columns run outgoing, time, address, body,
    // so the binding list below reorders them.
    static void addContact(SqliteConnection &db, qint64 pk, const QString &jid, qint64 time,
                           int outgoing, const QString &body)
    {
        ASSERT_TRUE(db.execute("INSERT INTO ZXMPPMESSAGEARCHIVING_CONTACT_COREDATAOBJECT VALUES "
                               "(?,?,?,?,?,?,?,?)",
                               {pk, int(ChatStoreSchema::ContactEntity), 1, outgoing, time, jid,
                                body, "me@h"}));
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // QFile does not create missing folders, so the parent folder has to exist before the file
        // is opened for writing.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    YWDataBase &yw() { return *YWDataBase::shareDataBase(); }
    MUCDataBase &muc() { return *MUCDataBase::shareDataBase(); }
};

} // namespace

// What each reader answers before the chat stack has written a usable file.
TEST_F(ChatStoreReadersTest, WithoutAUsableStoreFileTheReadersAnswerNothing)
{
    // Each state is prepared by a function, so that it is built inside the loop, after the
    // leftovers of the case before have been removed.
    struct Case {
        const char *name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"no store folder", [] {}},
        {"empty store folder", [] { QDir().mkpath(ChatStoreSchema::storeFolder()); }},
        {"files only in a subfolder",
         [] {
             // These are complete stores with the right file names, only one level too deep. The
             // readers must look in the store folder itself and not search below it.
             const QString sub = ChatStoreSchema::storeFolder() + "/old";
             ChatStoreSchema::createRosterTables(sub + "/XMPPRoster.sqlite");
             ChatStoreSchema::createArchiveTables(sub + "/XMPPMessageArchiving.sqlite");
         }},
        {"corrupt files",
         [] {
             // The two files fail in different ways. The roster has no SQLite header at all. The
             // archive starts with the right signature, completed by the first zero byte, but the
             // rest of its header is zeros, so a check of the signature alone would accept it.
             writeFile(ChatStoreSchema::rosterPath(), QByteArray(4096, 'r'));
             writeFile(ChatStoreSchema::archivePath(), QByteArray("SQLite format 3") + QByteArray(4000, '\0'));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(ChatStoreSchema::storeFolder()).removeRecursively();
        c.prepare();
        // Taken after the preparation and before the first reader. It is true only for the corrupt
        // files; in the other cases opening a missing path with SQLite's defaults would create a
        // file, which the comparison at the end of the loop would catch.
        const bool hadRoster = QFileInfo::exists(ChatStoreSchema::rosterPath());
        const bool hadArchive = QFileInfo::exists(ChatStoreSchema::archivePath());
        // An unset optional means there is no usable store, as opposed to a store that holds no
        // match. getAllGroupAndContract returns a plain list, so it can only be empty in both
        // situations.
        EXPECT_EQ(yw().getName("a@h"), std::nullopt);
        EXPECT_EQ(muc().getAllInfo(), std::nullopt);
        EXPECT_EQ(yw().getUserDic("nick"), std::nullopt);
        EXPECT_EQ(yw().getAllContract(), std::nullopt);
        EXPECT_EQ(yw().getAllGroups(), std::nullopt);
        EXPECT_EQ(yw().getAllTableName(), std::nullopt);
        EXPECT_TRUE(yw().getAllGroupAndContract().isEmpty());
        EXPECT_FALSE(muc().chaMessage("1"));
        // These two are called without a check on an answer; the point is that they return
        // normally and leave the folder as it was.
        muc().changeMessage("a@h");
        muc().deleteMessageAtIndext("a@h");
        EXPECT_FALSE(yw().deleteTable("Z_1USERS"));
        // The readers never create a store file.
        EXPECT_EQ(QFileInfo::exists(ChatStoreSchema::rosterPath()), hadRoster);
        EXPECT_EQ(QFileInfo::exists(ChatStoreSchema::archivePath()), hadArchive);
    }
}

TEST_F(ChatStoreReadersTest, AStoreThatCannotBeOpenedGivesEmptyAnswers)
{
    // A folder where the file should be: listed under the store's name, but no database.
    QDir().mkpath(ChatStoreSchema::rosterPath());
    QDir().mkpath(ChatStoreSchema::archivePath());
    // The store is found, since the entry has the right name, so the readers get past the search
    // and fail only when opening it. That is why the answers below are set but empty, where the
    // test before expects nullopt.
    ASSERT_FALSE(yw().getDB().isEmpty());
    EXPECT_EQ(yw().getName("a@h"), std::optional<QString>(""));
    EXPECT_EQ(yw().getAllContract(), std::optional<QVariantList>(QVariantList()));
    EXPECT_EQ(yw().getUserDic("x"), std::optional<QVariantMap>(QVariantMap()));
    EXPECT_EQ(yw().select("ZNAME", "ZXMPPGROUPCOREDATASTORAGEOBJECT"),
              std::optional<QVariantMap>(QVariantMap()));
    EXPECT_EQ(yw().getAllTableName(), std::optional<QStringList>(QStringList()));
    EXPECT_EQ(muc().getAllInfo(), std::optional<QVariantList>(QVariantList()));
}

TEST_F(ChatStoreReadersTest, GetNameAnswersTheNicknameOfTheLastMatchingRow)
{
    auto db = roster();
    // Rows 1 and 3 share an address on purpose: the later row wins, so "second" is the answer and
    // not "first".
    addUser(*db, 1, "a@h", "first");
    addUser(*db, 2, "b@h", "bee");
    addUser(*db, 3, "a@h", "second");
    addUser(*db, 4, "c@h", QVariant());

    EXPECT_EQ(yw().getName("a@h"), std::optional<QString>("second"));
    EXPECT_EQ(yw().getName("b@h"), std::optional<QString>("bee"));
    EXPECT_EQ(yw().getName("nobody@h"), std::optional<QString>(""));
    EXPECT_EQ(yw().getName("A@h"), std::optional<QString>("")) << "compared as plain text";
    // The part after the slash is not cut off before the comparison, so a caller has to pass the
    // bare address.
    EXPECT_EQ(yw().getName("a@h/phone"), std::optional<QString>(""));
    EXPECT_EQ(yw().getName("c@h"), std::optional<QString>("")) << "a NULL nickname reads as empty";
}

TEST_F(ChatStoreReadersTest, GetAllInfoListsConversationsNewestFirstWithEveryKeyAsText)
{
    auto db = archive();
    // The times 1000, 3000 and 2000 are out of order, so that neither the order of insertion nor
    // its reverse gives the expected list; only sorting by time does.
    addContact(*db, 1, "old@h", 1000, 0, "hello");
    addContact(*db, 2, "new@h", 3000, 1, "<!--image>x");
    addContact(*db, 3, "room@conference.h", 2000, 0, "hi all");

    const auto info = muc().getAllInfo();
    ASSERT_TRUE(info);
    ASSERT_EQ(info->size(), 3);
    QStringList order;
    for (const QVariant &entry : *info) {
        const QVariantMap map = entry.toMap();
        // One entry for each of the table's eight columns. Numbers such as the key and the time
        // are strings too, so callers must convert them before doing arithmetic.
        EXPECT_EQ(map.size(), 8);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            EXPECT_EQ(it.value().typeId(), QMetaType::QString) << it.key().toStdString();
        order << map.value("ZBAREJIDSTR").toString();
    }
    EXPECT_EQ(order, QStringList({"new@h", "room@conference.h", "old@h"}));
    const QVariantMap newest = info->first().toMap();
    EXPECT_EQ(newest.value("Z_PK"), QVariant("2"));
    EXPECT_EQ(newest.value("Z_ENT"), QVariant("1"));
    EXPECT_EQ(newest.value("Z_OPT"), QVariant("1"));
    EXPECT_EQ(newest.value("ZMOSTRECENTMESSAGEOUTGOING"), QVariant("1"));
    EXPECT_EQ(newest.value("ZMOSTRECENTMESSAGETIMESTAMP"), QVariant("3000"));
    EXPECT_EQ(newest.value("ZMOSTRECENTMESSAGEBODY"), QVariant("<!--image>x"));
    EXPECT_EQ(newest.value("ZSTREAMBAREJIDSTR"), QVariant("me@h"));

    // An empty table in a usable file gives a set optional with an empty list, not nullopt.
    db->execute("DELETE FROM ZXMPPMESSAGEARCHIVING_CONTACT_COREDATAOBJECT");
    EXPECT_EQ(muc().getAllInfo(), std::optional<QVariantList>(QVariantList()));
}

TEST_F(ChatStoreReadersTest, ArchiveChangesTouchOnlyTheGivenPartner)
{
    auto db = archive();
    // One address holds a quote and one holds a character outside ASCII; x@h is the bystander that
    // must stay as it is.
    addContact(*db, 1, "o'neil@h", 1000, 0, "a");
    addContact(*db, 2, "x@h", 2000, 0, "b");
    addContact(*db, 3, "王@h", 3000, 0, "c");

    // The argument is compared with the stored time: 2000 belongs to x@h, while no row has 2001.
    EXPECT_TRUE(muc().chaMessage("2000"));
    EXPECT_FALSE(muc().chaMessage("2001"));

    // All three rows start with the outgoing field at 0 and a call sets it to 1 for one partner.
    // The third call names nobody, but would set x@h as well if its quotes were read as SQL.
    muc().changeMessage("o'neil@h");
    muc().changeMessage("王@h");
    muc().changeMessage("' OR '1'='1");
    QStringList outgoing;
    const auto info = muc().getAllInfo();
    ASSERT_TRUE(info);
    for (const QVariant &entry : *info)
        outgoing << entry.toMap().value("ZMOSTRECENTMESSAGEOUTGOING").toString();
    // Newest first, so this reads as 王@h, x@h, o'neil@h; the 0 in the middle is the untouched
    // bystander.
    EXPECT_EQ(outgoing, QStringList({"1", "0", "1"}));

    // As part of the statement's text this would match each row and empty the table, so the count
    // of 3 shows that it was compared as a plain value.
    muc().deleteMessageAtIndext("x@h' OR 1=1 --");
    EXPECT_EQ(muc().getAllInfo()->size(), 3);
    muc().deleteMessageAtIndext("o'neil@h");
    const auto left = muc().getAllInfo();
    ASSERT_EQ(left->size(), 2);
    // With the row of time 1000 gone, the oldest one left, and so the last, is x@h.
    EXPECT_EQ(left->last().toMap().value("ZBAREJIDSTR"), QVariant("x@h"));
}

TEST_F(ChatStoreReadersTest, ContactsGroupsAndMembership)
{
    auto db = roster();
    addUser(*db, 1, "a@h", "ann", "subscribe");
    addUser(*db, 2, "b@h", "bob");
    addUser(*db, 3, "c@h", "cat");
    // The groups are added with the keys 20, 10, 30, but the lists below start with office, whose
    // key is 10, so their order does not come from the order of insertion.
    addGroup(*db, 20, "teachers");
    addGroup(*db, 10, "office");
    addGroup(*db, 30, "empty");
    // Bob, with key 2, joins office before ann, with key 1. The tree must later show them as bob,
    // ann, in the order of the membership rows.
    addMember(*db, 10, 2);
    addMember(*db, 10, 1);
    addMember(*db, 20, 3);

    // The argument is a nickname here, whereas getName takes an address. Unlike the archive
    // reader, this one keeps integers as integers, so the checks compare with qlonglong.
    const auto user = yw().getUserDic("bob");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->value("Z_PK"), QVariant(qlonglong(2)));
    EXPECT_EQ(user->value("ZPHOTO"), QVariant(qlonglong(2))) << "the third column, under its key";
    EXPECT_EQ(user->value("ZUNREADMESSAGES"), QVariant(qlonglong(3)));
    EXPECT_EQ(user->value("ZASK"), QVariant(""));
    EXPECT_EQ(user->value("ZJIDSTR"), QVariant("b@h"));
    EXPECT_EQ(user->value("ZSUBSCRIPRION"), QVariant("both"));
    EXPECT_EQ(user->size(), 12);
    EXPECT_EQ(yw().getUserDic("nobody"), std::optional<QVariantMap>(QVariantMap()));

    const auto contacts = yw().getAllContract();
    ASSERT_TRUE(contacts);
    ASSERT_EQ(contacts->size(), 3);
    EXPECT_EQ(contacts->first().toMap().value("ZASK"), QVariant("subscribe"));
    // This is the same third column that getUserDic gives under ZPHOTO. The keys belong to each
    // reader, so a map from one must not be read with the keys of the other.
    EXPECT_EQ(contacts->first().toMap().value("Z_OPT"), QVariant(qlonglong(2)));
    EXPECT_EQ(contacts->first().toMap().value("ZSUBSCRIPTION"), QVariant("both"));

    const auto groups = yw().getAllGroups();
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 3);
    // Comparing the whole map shows that a group entry carries only its name and key, not the two
    // other columns of its row.
    EXPECT_EQ(groups->at(0).toMap(), (QVariantMap{{"ZNAME", "office"}, {"Z_PK", qlonglong(10)}}));

    const auto memberships = yw().getDataFromUsers();
    ASSERT_TRUE(memberships);
    ASSERT_EQ(memberships->size(), 3);
    EXPECT_EQ(memberships->first().toMap(),
              (QVariantMap{{"Z_1GROUPS", qlonglong(10)}, {"Z_3USERS", qlonglong(2)}}));

    const QVariantList tree = yw().getAllGroupAndContract();
    ASSERT_EQ(tree.size(), 3);
    // A tree entry is a map with a single key, the group's own name, and the member list as its
    // value. The name is therefore needed to reach the members.
    auto memberNames = [](const QVariant &group, const QString &name) {
        QStringList names;
        for (const QVariant &m : group.toMap().value(name).toList())
            names << m.toMap().value("ZNICKNAME").toString();
        return names;
    };
    EXPECT_EQ(tree[0].toMap().keys(), QStringList({"office"}));
    EXPECT_EQ(memberNames(tree[0], "office"), QStringList({"bob", "ann"}));
    EXPECT_EQ(memberNames(tree[1], "teachers"), QStringList({"cat"}));
    EXPECT_EQ(tree[2].toMap().keys(), QStringList({"empty"}));
    // A group without members is still listed, with an empty list under its name.
    EXPECT_TRUE(tree[2].toMap().value("empty").toList().isEmpty());
}

TEST_F(ChatStoreReadersTest, TableAndColumnNamesMustBeTheFilesOwn)
{
    auto db = roster();
    addGroup(*db, 1, "g1");
    addGroup(*db, 2, "g'2");

    const auto tables = yw().getAllTableName();
    ASSERT_TRUE(tables);
    EXPECT_TRUE(tables->contains("Z_1USERS"));
    EXPECT_TRUE(tables->contains("ZXMPPGROUPCOREDATASTORAGEOBJECT"));
    EXPECT_EQ(yw().getTagsOFTable("Z_1USERS"), std::optional<QStringList>({"Z_1GROUPS", "Z_3USERS"}));
    // SQLite cannot bind a table name as a parameter, so it has to stand in the statement's text.
    // A name is accepted only if it is one of the file's tables; otherwise the answer is nullopt.
    EXPECT_EQ(yw().getTagsOFTable("Z_1USERS); DROP TABLE Z_1USERS; --"), std::nullopt);
    EXPECT_EQ(yw().getAllDictionary().value("ZXMPPGROUPCOREDATASTORAGEOBJECT").toStringList(),
              QStringList({"Z_PK", "Z_ENT", "Z_OPT", "ZNAME"}));

    const auto rows = yw().getDataFrom("ZXMPPGROUPCOREDATASTORAGEOBJECT");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    // The values are text here, "2" and not 2, while getAllGroups gives the key of the same table
    // as an integer.
    EXPECT_EQ(rows->at(1).toMap(),
              (QVariantMap{{"Z_PK", "2"}, {"Z_ENT", "1"}, {"Z_OPT", "1"}, {"ZNAME", "g'2"}}));
    EXPECT_EQ(yw().getDataFrom("sqlite_master; DELETE FROM Z_1USERS"), std::nullopt);

    // The result is turned on its side: one key, the column's name, holding a list with the values
    // of all rows.
    EXPECT_EQ(yw().select("ZNAME", "ZXMPPGROUPCOREDATASTORAGEOBJECT"),
              std::optional<QVariantMap>(QVariantMap{{"ZNAME", QVariantList{"g1", "g'2"}}}));
    // The column is checked like the table. This would be a valid SQL expression, but it is not
    // the name of a column, so it is refused.
    EXPECT_EQ(yw().select("ZNAME, sqlite_version()", "ZXMPPGROUPCOREDATASTORAGEOBJECT"), std::nullopt);
    EXPECT_EQ(yw().select("ZNAME", "nowhere"), std::nullopt);

    EXPECT_FALSE(yw().deleteTable("ZXMPPGROUPCOREDATASTORAGEOBJECT; DROP TABLE Z_1USERS"));
    // Both tables named in the refused call must have survived it: the groups are still there and
    // Z_1USERS still has its columns.
    EXPECT_EQ(yw().getAllGroups()->size(), 2);
    EXPECT_TRUE(yw().getTagsOFTable("Z_1USERS"));
    EXPECT_TRUE(yw().deleteTable("ZXMPPGROUPCOREDATASTORAGEOBJECT"));
    EXPECT_TRUE(yw().getAllGroups()->isEmpty());
}

TEST_F(ChatStoreReadersTest, InsertAndTestStatementsReportWhetherTheyRan)
{
    // Only the file with its tables is needed, so the returned connection is dropped at once and
    // closed.
    roster();
    // The keys "a" and "b" have nothing to do with the column names; only their sort order counts,
    // which sends 7 to Z_PK and the text to ZNAME.
    const QString sql = "INSERT INTO ZXMPPGROUPCOREDATASTORAGEOBJECT (Z_PK, ZNAME) VALUES (?, ?)";
    // Values are bound in the map's key order.
    EXPECT_TRUE(yw().insert(sql, "ignored", QVariantMap{{"a", 7}, {"b", "it's; 100%"}}));
    EXPECT_EQ(yw().getAllGroups()->first().toMap().value("ZNAME"), QVariant("it's; 100%"));
    // A refused row (the key exists) is not reported as done.
    EXPECT_FALSE(yw().insert(sql, "ignored", QVariantMap{{"a", 7}, {"b", "again"}}));
    EXPECT_FALSE(yw().insert("NOT SQL", "ignored", {}));

    EXPECT_TRUE(yw().createTestList("", "CREATE TABLE extra (x INTEGER)"));
    // The same statement fails the second time because the table now exists, which shows that the
    // result comes from running it.
    EXPECT_FALSE(yw().createTestList("", "CREATE TABLE extra (x INTEGER)", {}));
    EXPECT_TRUE(yw().getAllTableName()->contains("extra"));
}
