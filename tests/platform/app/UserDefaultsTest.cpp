#include "platform/app/PropertyFile.h"
#include "platform/app/TaggedJson.h"
#include "platform/app/UserDefaults.h"
#include "platform/app/SharedInstances.h"
#include "platform/db/SqliteConnection.h"
#include "support/HomeTest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using platform::UserDefaults;

namespace {

// A value as text, so that NaN compares equal to itself.
QString taggedText(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument(platform::TaggedJson::encode(value).toObject()).toJson(QJsonDocument::Compact));
}

class UserDefaultsTest : public testsupport::HomeTest {
protected:
    // Drops the in-memory store so the next access reads the file again, as a restart would.
    UserDefaults &reopen()
    {
        platform::SharedInstances::resetAll();
        return UserDefaults::standardUserDefaults();
    }
};

TEST_F(UserDefaultsTest, ValuesKeepTheirTypesAcrossARestart)
{
    auto &defaults = UserDefaults::standardUserDefaults();
    QVariantMap reply{{"userCode", "u1"}, {"loginState", 1}, {"userNum", 42.5},
                      {"roleCode", platform::TaggedJson::null()},
                      {"nested", QVariantList{1, "two", QVariantMap{{"k", true}}}}};
    defaults.setObject("YES", "isChange");
    defaults.setBool(true, "loginState");
    defaults.setInteger(9007199254740993LL, "big");
    defaults.setObject(QByteArray("\x00\x01\xff", 3), "blob");
    defaults.setObject(reply, "OAUserDic");

    auto &again = reopen();
    EXPECT_EQ(again.objectForKey("isChange").typeId(), QMetaType::QString);
    EXPECT_EQ(again.stringForKey("isChange"), "YES");
    EXPECT_EQ(again.objectForKey("loginState").typeId(), QMetaType::Bool);
    EXPECT_TRUE(again.boolForKey("loginState"));
    EXPECT_EQ(again.integerForKey("big"), 9007199254740993LL);
    EXPECT_EQ(again.dataForKey("blob"), QByteArray("\x00\x01\xff", 3));

    const QVariantMap stored = again.dictionaryForKey("OAUserDic");
    EXPECT_EQ(stored.value("userCode").toString(), "u1");
    EXPECT_EQ(stored.value("loginState").typeId(), QMetaType::LongLong);
    EXPECT_DOUBLE_EQ(stored.value("userNum").toDouble(), 42.5);
    EXPECT_TRUE(stored.contains("roleCode"));
    EXPECT_TRUE(platform::TaggedJson::isNull(stored.value("roleCode")));
    const QVariantList nested = stored.value("nested").toList();
    ASSERT_EQ(nested.size(), 3);
    EXPECT_EQ(nested[1].toString(), "two");
    EXPECT_EQ(nested[2].toMap().value("k").typeId(), QMetaType::Bool);
}

TEST_F(UserDefaultsTest, PresenceRemovalAndNilValue)
{
    auto &defaults = UserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults.contains("OAuserName"));
    EXPECT_FALSE(defaults.objectForKey("OAuserName").isValid());
    EXPECT_EQ(defaults.stringForKey("OAuserName"), QString());

    defaults.setObject("zhang", "OAuserName");
    defaults.setObject(false, "loginState");
    EXPECT_TRUE(defaults.contains("OAuserName"));
    EXPECT_TRUE(defaults.contains("loginState"));
    EXPECT_FALSE(defaults.boolForKey("loginState"));

    defaults.removeObjectForKey("OAuserName");
    defaults.setObject(QVariant(), "loginState");
    auto &again = reopen();
    EXPECT_FALSE(again.contains("OAuserName"));
    EXPECT_FALSE(again.contains("loginState"));
}

TEST_F(UserDefaultsTest, FileIsOwnerOnly)
{
    auto &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject("v", "k");
    ASSERT_TRUE(defaults.synchronize());
    const auto perms = QFileInfo(defaults.filePath()).permissions();
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(UserDefaultsTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty)
{
    const QString path = UserDefaults::standardUserDefaults().filePath();
    const QList<QByteArray> corruptContents{"{not json", "[1,2]", "{\"k\": 5}",
                                            "{\"k\": {\"i\": \"x\"}}"};
    for (const QByteArray &content : corruptContents) {
        SCOPED_TRACE(content.toStdString());
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();

        auto &defaults = reopen();
        EXPECT_FALSE(defaults.contains("k"));
        const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                      .entryList({QFileInfo(path).fileName() + ".corrupt-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(path).absolutePath() + "/" + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);

        defaults.setObject("after", "k");
        EXPECT_EQ(reopen().stringForKey("k"), "after");
    }
}

// A database that cannot hold the settings (its settings table has other columns, or its
// header asks for a newer writer, so SQLite opens it read-only) is kept aside as it was,
// and the store starts empty and saves again.
TEST_F(UserDefaultsTest, ADatabaseThatCannotHoldTheSettingsIsKeptAsideAndTheStoreWorks)
{
    struct Case {
        const char *name;
        const char *script;
        char writeVersion; // the header's byte 18; 0 leaves it as SQLite wrote it
    };
    const Case cases[] = {
        {"a table of other columns", "CREATE TABLE defaults(v); INSERT INTO defaults VALUES ('x');", 0},
        {"another database without a settings table", "CREATE TABLE notes(v); INSERT INTO notes VALUES ('x');", 0},
        {"a newer writer's header",
         "CREATE TABLE defaults(key TEXT NOT NULL, idx INTEGER NOT NULL, value, PRIMARY KEY(key, idx)) WITHOUT ROWID;"
         "INSERT INTO defaults VALUES ('k', -1, '{\"s\":\"before\"}');",
         3},
    };
    const QString path = UserDefaults::standardUserDefaults().filePath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::SharedInstances::resetAll();
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            auto db = platform::SqliteConnection::open(path);
            ASSERT_TRUE(db);
            ASSERT_TRUE(db->executeScript(c.script));
        }
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadWrite));
        if (c.writeVersion) {
            original.seek(18);
            original.write(&c.writeVersion, 1);
            original.seek(0);
        }
        const QByteArray content = original.readAll();
        original.close();

        auto &defaults = reopen();
        EXPECT_FALSE(defaults.contains("k"));
        defaults.setObject("after", "k");
        EXPECT_TRUE(defaults.synchronize());
        EXPECT_EQ(reopen().stringForKey("k"), "after");
        const QStringList aside =
            QDir(QFileInfo(path).absolutePath()).entryList({QFileInfo(path).fileName() + ".corrupt-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(path).absolutePath() + "/" + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);
    }
}

// A settings database cut short inside its table: reading gets what it can, but a write
// needs pages that are gone. The file is kept aside as it was, and what was read plus the
// new value go into a fresh store.
TEST_F(UserDefaultsTest, DamageFoundAtAWriteKeepsTheFileAsideAndWritesEverythingAfresh)
{
    const QByteArray damaged = QByteArray::fromBase64(
        "U1FMaXRlIGZvcm1hdCAzAAIAAQEAQCAgAAAAAgAAAAIAAAAAAAAAAAAAAAEAAAAEAAAAAAAAAAAAAAABAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAACAC5jAQ0AAAABAXYAAXYAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAACBBwEHFx0dAYFhdGFibGVkZWZhdWx0c2RlZmF1bHRzAkNSRUFURSBUQUJMRSBkZWZhdWx0cyhrZXkg"
        "VEVYVCBOT1QgTlVMTCwgaWR4IElOVEVHRVIgTk9UIE5VTEwsIHZhbHVlLCBQUklNQVJZIEtFWShrZXksIGlkeCkpIFdJVEhP"
        "VVQgUk9XSUQKAAAACAF5AAHhAYPPL3RhZ3N7InMiOiLmuZbljJfnnIEifQsEFQERdGFnc/9bXREEDwEjbv97ImQiOiJuYW4i"
        "fR4EIQErT0F1c2VyTmFtZf97InMiOiJ0ZWFjaGVyIn0=");
    const QString path = UserDefaults::standardUserDefaults().filePath();
    platform::SharedInstances::resetAll();
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    // The keys the file was made with (some of them unreadable in it).
    const QStringList keys{"OAuserName", "n", "tags", "bad", "num"};
    auto &defaults = reopen();
    QVariantMap read;
    for (const QString &key : keys)
        read.insert(key, defaults.objectForKey(key));
    defaults.setObject("after", "k");
    EXPECT_TRUE(defaults.synchronize());
    auto &again = reopen();
    EXPECT_EQ(again.stringForKey("k"), "after");
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        const QVariant before = read.value(key), after = again.objectForKey(key);
        // NaN is unequal to itself: compare a number's text.
        EXPECT_EQ(after.isValid(), before.isValid());
        EXPECT_EQ(after.toString(), before.toString());
        EXPECT_EQ(after.toList().size(), before.toList().size());
    }

    const QDir folder(QFileInfo(path).absolutePath());
    bool kept = false;
    for (const QString &name : folder.entryList({QFileInfo(path).fileName() + ".corrupt-*"})) {
        QFile aside(folder.filePath(name));
        kept = kept || (aside.open(QIODevice::ReadOnly) && aside.readAll() == damaged);
    }
    EXPECT_TRUE(kept) << "the damaged file is kept aside byte for byte";
}

// A settings table whose rows are out of order (a scan finds rows a keyed lookup misses):
// the first start keeps a copy aside and repairs the store for good, so the next start reads
// the same values and finds nothing to repair.
TEST_F(UserDefaultsTest, RowsOutOfOrderAreRepairedOnceNotAtEveryStart)
{
    const QByteArray damaged = QByteArray::fromBase64(
        "U1FMaXRlIGZvcm1hdCAzAAIAAQEAQCAgAAAAAgAAAAIAAAAAAAAAAAAAAAEAAAAEAAAAAAAAAAAAAAABAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAACAC5jAQ0AAAABAXYAAXYAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAACBBwEHFx0dAYFhdGFibGVkZWZhdWx0c2RlZmF1bHRzAkNSRUFURSBUQUJMRSBkZWZhdWx0cyhrZXkg"
        "VEVYVCBOT1QgTlVMTCwgaWR4IElOVEVHRVIgTk9UIE5VTEwsIHZhbHVlLCBQUklNQVJZIEtFWShrZXksIGlkeCkpIFdJVEhP"
        "VVQgUk9XSUQKAAAACAF5AAHhAYMBzwF5AcMBm6kBAZEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAA/gAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAkEEwEBbnVt/yoNBBMBF2JhZP97IngiOgkEFQEAdGFncwINBBUJFnRhZ3MAAXJh"
        "dxkEFQgvdGFnc3sicyI6Iua5luWMl+ecgSJ9CwQVARF0YWdz/1tdEQQPASNu/3siZCI6Im5hbiJ9HgQhAStPQXVzZXJOYW1l"
        "/3sicyI6InRlYWNoZXIifQ==");
    const QString path = UserDefaults::standardUserDefaults().filePath();
    platform::SharedInstances::resetAll();
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();
    const QDir folder(QFileInfo(path).absolutePath());
    const QStringList asideNames{QFileInfo(path).fileName() + ".corrupt-*"};

    const QStringList keys{"OAuserName", "n", "tags", "bad", "num"};
    QStringList first;
    auto &defaults = reopen();
    for (const QString &key : keys)
        first << taggedText(defaults.objectForKey(key));
    ASSERT_EQ(folder.entryList(asideNames).size(), 1) << "the damaged file is copied aside once";

    QStringList second;
    auto &again = reopen();
    for (const QString &key : keys)
        second << taggedText(again.objectForKey(key));
    EXPECT_EQ(second, first);
    EXPECT_EQ(folder.entryList(asideNames).size(), 1) << "nothing left to repair at the next start";
}

TEST_F(UserDefaultsTest, MissingHomeFolderIsCreatedOnWrite)
{
    QDir(home()).removeRecursively();
    auto &defaults = reopen();
    EXPECT_FALSE(defaults.contains("k"));
    defaults.setObject("v", "k");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(reopen().stringForKey("k"), "v");
}

} // namespace

namespace {

// A NaN or an infinity is a value like any other: it comes back after a restart, wherever it
// sits, and the values next to it are kept.
TEST_F(UserDefaultsTest, NonFiniteNumbersComeBackAfterARestart)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject("member01", "OAuserName");
    defaults.setDouble(nan, "nan");
    defaults.setDouble(-inf, "minusInfinity");
    defaults.setObject(QVariantList{1.5, inf, "x"}, "inArray");
    defaults.setObject(QVariantMap{{"lat", nan}, {"lng", 120.1}}, "inDictionary");

    auto &again = reopen();
    EXPECT_EQ(again.stringForKey("OAuserName"), "member01");
    EXPECT_TRUE(std::isnan(again.doubleForKey("nan")));
    EXPECT_EQ(again.doubleForKey("minusInfinity"), -inf);
    const QVariantList list = again.arrayForKey("inArray");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].typeId(), QMetaType::Double);
    EXPECT_EQ(list[1].toDouble(), inf);
    EXPECT_EQ(list[2].toString(), "x");
    const QVariantMap map = again.dictionaryForKey("inDictionary");
    EXPECT_TRUE(std::isnan(map.value("lat").toDouble()));
    EXPECT_DOUBLE_EQ(map.value("lng").toDouble(), 120.1);
}

// A settings file of the former form (one JSON document) is taken over whole; a value in it
// that cannot be read costs that value alone.
TEST_F(UserDefaultsTest, AFormerSettingsFileIsReadAndAnUnreadableValueCostsItselfAlone)
{
    const QString folder = QDir(home()).filePath("Library/Preferences");
    QDir().mkpath(folder);
    QFile former(folder + "/anlan.userdefaults.json");
    ASSERT_TRUE(former.open(QIODevice::WriteOnly));
    // What the former writer made of a NaN ({"d": null}), and a tag nobody writes.
    former.write(R"({"OAuserName":{"s":"member01"},"loginState":{"b":true},"userID":{"i":"10004"},)"
                 R"("lat":{"d":null},"odd":{"q":1},)"
                 R"("kuaiboMessageArry":{"a":[{"data":"eyJhIjoxfQ=="},{"data":"eyJiIjoyfQ=="}]}})");
    former.close();

    auto &defaults = reopen();
    EXPECT_EQ(defaults.stringForKey("OAuserName"), "member01");
    EXPECT_TRUE(defaults.boolForKey("loginState"));
    EXPECT_EQ(defaults.integerForKey("userID"), 10004);
    EXPECT_EQ(defaults.arrayForKey("kuaiboMessageArry"),
              (QVariantList{QByteArray(R"({"a":1})"), QByteArray(R"({"b":2})")}));
    EXPECT_FALSE(defaults.contains("lat"));
    EXPECT_FALSE(defaults.contains("odd"));

    // Taken over for good: a change and a restart keep everything.
    defaults.setInteger(7, "userID");
    auto &after = reopen();
    EXPECT_EQ(after.integerForKey("userID"), 7);
    EXPECT_EQ(after.stringForKey("OAuserName"), "member01");
    EXPECT_EQ(after.arrayForKey("kuaiboMessageArry").size(), 2);
}

} // namespace

namespace {

// The file holds one row a key and one row an array element, binary data as it is: a
// change of one key or one element touches nothing else.
TEST_F(UserDefaultsTest, StoredLayoutIsOneRowAKeyAndOneRowAnArrayElement)
{
    auto &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject("member01", "OAuserName");
    defaults.setObject(QVariantList{QByteArray("first"), QByteArray("second")}, "kuaiboMessageArry");
    defaults.setObject(QVariantList{QByteArray("first"), QByteArray("SECOND"), QByteArray("third")},
                       "kuaiboMessageArry");

    auto db = platform::SqliteConnection::open(defaults.filePath(), platform::SqliteConnection::Mode::ReadOnly);
    ASSERT_TRUE(db);
    auto rows = db->prepare("SELECT key, idx, typeof(value), CAST(value AS TEXT) FROM defaults ORDER BY key, idx");
    ASSERT_TRUE(rows);
    QStringList seen;
    while (rows->step() == platform::SqliteStatement::Step::Row)
        seen << QStringList{rows->textOrEmpty(0), rows->textOrEmpty(1), rows->textOrEmpty(2), rows->textOrEmpty(3)}.join('|');
    EXPECT_EQ(seen, (QStringList{"OAuserName|-1|text|{\"s\":\"member01\"}", "kuaiboMessageArry|-1|text|[]",
                                 "kuaiboMessageArry|0|blob|first", "kuaiboMessageArry|1|blob|SECOND",
                                 "kuaiboMessageArry|2|blob|third"}));
    db.reset();

    // Shorter again, then no longer an array: no element is left behind.
    defaults.setObject(QVariantList{QByteArray("only")}, "kuaiboMessageArry");
    EXPECT_EQ(reopen().arrayForKey("kuaiboMessageArry"), QVariantList{QByteArray("only")});
    reopen().setObject("text now", "kuaiboMessageArry");
    db = platform::SqliteConnection::open(reopen().filePath(), platform::SqliteConnection::Mode::ReadOnly);
    ASSERT_TRUE(db);
    auto count = db->prepare("SELECT count(*) FROM defaults WHERE key = 'kuaiboMessageArry'");
    ASSERT_TRUE(count && count->step() == platform::SqliteStatement::Step::Row);
    EXPECT_EQ(count->integer(0), 1);
    EXPECT_EQ(reopen().stringForKey("kuaiboMessageArry"), "text now");
}

// A row that cannot be read costs that value (or that element) alone.
TEST_F(UserDefaultsTest, AnUnreadableRowCostsThatValueAlone)
{
    auto &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject("member01", "OAuserName");
    defaults.setObject("x", "broken");
    defaults.setObject(QVariantList{QByteArray("a"), "b", QByteArray("c")}, "list");
    {
        auto db = platform::SqliteConnection::open(defaults.filePath());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("UPDATE defaults SET value = '{\"s\":' WHERE key = 'broken'"));
        ASSERT_TRUE(db->execute("UPDATE defaults SET value = '{\"q\":1}' WHERE key = 'list' AND idx = 1"));
    }
    auto &again = reopen();
    EXPECT_EQ(again.stringForKey("OAuserName"), "member01");
    EXPECT_FALSE(again.contains("broken"));
    EXPECT_EQ(again.arrayForKey("list"), (QVariantList{QByteArray("a"), QByteArray("c")}));
    // What was read is what the file holds from now on.
    auto &third = reopen();
    EXPECT_EQ(third.arrayForKey("list"), (QVariantList{QByteArray("a"), QByteArray("c")}));
    third.setObject(QVariantList{QByteArray("a"), QByteArray("c"), QByteArray("d")}, "list");
    EXPECT_EQ(reopen().arrayForKey("list").size(), 3);
}

} // namespace

// A copy kept aside and a move aside of the same file within one millisecond: both keep
// their bytes, and the damaged file leaves its place so a fresh store can take it.
TEST(PropertyFileAsideTest, ACopyAndAMoveInTheSameMillisecondKeepBothFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("store.json");
    const auto write = [&](const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The clock's millisecond is held still by trying until both land in one.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        write("first");
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        platform::PropertyFile::copyAside(path);
        write("second");
        platform::PropertyFile::moveAside(path);
        if (QDateTime::currentMSecsSinceEpoch() == before)
            break;
    }
    EXPECT_FALSE(QFile::exists(path)) << "the damaged file was left in place";
    QStringList kept;
    for (const QString &name : QDir(dir.path()).entryList({"store.json.corrupt-*"}, QDir::Files)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept << QString::fromUtf8(f.readAll());
    }
    kept.sort();
    EXPECT_EQ(kept, QStringList({"first", "second"}));
}
