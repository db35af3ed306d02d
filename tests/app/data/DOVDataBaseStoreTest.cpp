// The store itself: its file, its six tables, persistence, and files it cannot use.
#include "DataBaseFixture.h"

#include "model/BookListenModel.h"
#include "model/AreasModel.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"
#include "model/ContentModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <thread>
#include <vector>

namespace {

// The tables in the order of their creation, each with its full statement. SQLite keeps the text
// of a statement in sqlite_master, so the odd double spaces and missing blanks count: changing one
// in the store's own SQL makes the comparison fail.
const std::pair<const char *, const char *> kExpectedTables[] = {
    {"article",
     "CREATE TABLE article(_id INTEGER PRIMARY KEY AUTOINCREMENT, sectionId TEXT, articleId "
     "INTEGER, typeId INTEGER, createTime TEXT, articlePath TEXT, jumpPath TEXT, articleName "
     "TEXT, introduction TEXT, commentaryCount TEXT, thumbnailImage TEXT, image TEXT,titleColor "
     "TEXT,titleKey TEXT,customtitleKey TEXT)"},
    {"channel",
     "CREATE TABLE channel(_id INTEGER PRIMARY KEY AUTOINCREMENT,sectionId INTEGER, sectionName "
     "TEXT, sectionStatus TEXT, orderbyNum INTEGER,areaId TEXT,isSelected TEXT)"},
    {"area",
     "CREATE TABLE area( areaId INTEGER PRIMARY KEY, areaName TEXT, areaLeave TEXT, isSelected "
     "TEXT)"},
    {"qovd_article",
     "CREATE TABLE qovd_article(_id INTEGER PRIMARY KEY AUTOINCREMENT,  contentCode TEXT, "
     "columnsCode TEXT, contentAudio TEXT,contentIntroduction TEXT, contentTitle "
     "TEXT,contentImg TEXT,isRecord TEXT,isDownload TEXT,isCollect TEXT)"},
    {"tsct",
     "CREATE TABLE tsct(_id INTEGER PRIMARY KEY AUTOINCREMENT,  audioUrl TEXT, chapterCode TEXT, "
     "chapterContent TEXT,chapterName TEXT,bookCode TEXT,isDownload TEXT,isCollect TEXT)"},
    {"tsct_book",
     "CREATE TABLE tsct_book(_id INTEGER PRIMARY KEY AUTOINCREMENT,  bookCode TEXT, bookName "
     "TEXT, author TEXT,introduction TEXT,imgUrl TEXT,chapterCount TEXT,isEnd TEXT,isCollect "
     "TEXT,isDownload TEXT,isRead TEXT,readCount TEXT)"},
};

// Sets just the fields these tests look at; the others stay unset.
std::shared_ptr<ContentModel> content(const QString &code, const QString &column)
{
    return BaseModel::create<ContentModel>(QVariantMap{{"CONTENTCODE", code},
                                                       {"COLUMNSCODE", column},
                                                       {"CONTENTTITLE", "title " + code}});
}

using DOVDataBaseStoreTest = DataBaseFixture;

} // namespace

TEST_F(DOVDataBaseStoreTest, FirstUseCreatesTheFileWithTheSixTablesAsGiven)
{
    const QString path = home() + "/Documents/VELT.db";
    // Must come before the first call of db(), because that call creates the file.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(db().dbPath(), path);
    EXPECT_TRUE(db().hasQueue());
    EXPECT_TRUE(QFileInfo::exists(path));

    // Sorting by rowid gives the order of creation, so the loop can compare by index. The name
    // filter leaves out SQLite's internal tables, such as sqlite_sequence, which it adds by itself
    // for AUTOINCREMENT.
    const auto rows = rawRows("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                              "AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    ASSERT_EQ(rows.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[i][0].toString(), QString::fromLatin1(kExpectedTables[i].first));
        EXPECT_EQ(rows[i][1].toString(), QString::fromLatin1(kExpectedTables[i].second));
    }
    // No indexes: the tables are small.
    EXPECT_TRUE(rawRows("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE "
                        "'sqlite_autoindex%'")
                    .isEmpty());
}

TEST_F(DOVDataBaseStoreTest, TheSharedStoreIsCreatedOnceAndALaterRunKeepsEveryRow)
{
    DOVDataBase *first = DOVDataBase::shareInstanceDB();
    // Asking twice must give the same object, so that all callers share one store.
    EXPECT_EQ(first, DOVDataBase::shareInstanceDB());
    first->insertContentModel(*content("c1", "col"), "Y", "N", "N");
    BookListenModel book;
    book.setBookCode("b1");
    first->insertBookModel(book, "Y", "N", "N", 0);
    AreasModel area;
    area.setAREAID("11");
    first->insertAreasModel(area, "1");

    // A new process: the shared store is dropped and made again over the same file.
    platform::SharedInstances::resetAll();
    // The store is made again here from the existing file. The pointer "first" belongs to the
    // dropped store and must not be used from here on.
    DOVDataBase &second = db();
    ASSERT_NE(second.selectContentModelBycontentCode("c1"), nullptr);
    ASSERT_NE(second.selectBookModelByBookCode("b1"), nullptr);
    EXPECT_EQ(second.selectAreasModelByIsselected("1").size(), 1);
    // The argument brings its own WHERE clause along. Still six tables means that the second start
    // added none and did not fail on those already there.
    EXPECT_EQ(count("sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"), 6);
}

TEST_F(DOVDataBaseStoreTest, AnExistingTableIsUsedUnchanged)
{
    // SQLite creates a missing file but not a missing folder, so the folder has to be made first.
    QDir().mkpath(home() + "/Documents");
    {
        // Lives in a block of its own, so that this connection is closed before the store opens
        // the same file.
        auto raw = platform::SqliteConnection::open(home() + "/Documents/VELT.db");
        ASSERT_TRUE(raw);
        // The extra column makes this table differ from the store's own definition. Its insert
        // fills five columns by position, so the table must be there in exactly this form.
        ASSERT_TRUE(raw->executeScript("CREATE TABLE area(areaId INTEGER PRIMARY KEY, areaName TEXT, "
                                       "areaLeave TEXT, isSelected TEXT, extra TEXT)"));
        ASSERT_TRUE(raw->execute("INSERT INTO area VALUES (5, 'kept', NULL, '1', 'x')"));
    }
    // The id is passed as text and still finds the integer key 5. The name "kept" shows that the
    // table was neither dropped nor created anew.
    const auto kept = db().selecteAreaModelByAreaId("5");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->AREANAME(), "kept");
    // The five other tables were added beside the existing one.
    EXPECT_EQ(count("sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"), 6);
}

// A file that is not a database, and a path that cannot be opened as a file: the store has
// no queue, every write does nothing and every read is empty; nothing crashes.
TEST_F(DOVDataBaseStoreTest, AnUnusableFileLeavesEveryOperationEmpty)
{
    for (const bool corrupt : {true, false}) {
        SCOPED_TRACE(corrupt ? "corrupt content" : "a folder in place of the file");
        platform::SharedInstances::resetAll();
        const QString path = home() + "/Documents/VELT.db";
        // Both calls are needed, because the path can hold a file or a folder: on the second pass
        // the corrupt file of the first is still there. The call that does not fit has no effect.
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (corrupt) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        } else {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        // The store is created only now, after the bad path is in place and the earlier instance
        // has been dropped; otherwise it would not meet the prepared state.
        DOVDataBase &store = db();
        EXPECT_FALSE(store.hasQueue());
        store.insertContentModel(*content("c1", "col"), "Y", "N", "N");
        // The write above gave no sign of failure, so callers can learn of an unusable store only
        // through hasQueue or from empty answers like these, which differ by type: null, an empty
        // list or nullopt.
        EXPECT_EQ(store.selectContentModelBycontentCode("c1"), nullptr);
        EXPECT_TRUE(store.selectContentModelsByColumnsCodeIscollect("col", "Y").isEmpty());
        EXPECT_TRUE(store.selectBookModelsRead().isEmpty());
        EXPECT_TRUE(store.selectArticleModelBySectionId("1").isEmpty());
        EXPECT_EQ(store.selectAreaIdByAreaName("x"), std::nullopt);
        store.deleteAllAreaModels();
        EXPECT_FALSE(DOVDataBase::findTable("area"));
        if (corrupt) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The store must not replace the content with a new database, since the file might
            // still matter to its owner.
            EXPECT_EQ(file.readAll(), QByteArray(4096, 'x')) << "the file was left as it was";
        }
    }
}

TEST_F(DOVDataBaseStoreTest, FindTableAnswersWhetherATableHoldsARow)
{
    // Creates the store and its tables, so that the answer below comes from an empty table and not
    // from a missing one.
    db();
    EXPECT_FALSE(DOVDataBase::findTable("qovd_article")) << "empty table";
    db().insertContentModel(*content("c1", "col"), "Y", "N", "N");
    EXPECT_TRUE(DOVDataBase::findTable("qovd_article"));
    // A missing table gives the same answer as an empty one, so false does not tell whether the
    // table exists.
    EXPECT_FALSE(DOVDataBase::findTable("no_such_table"));
    // A name that is not one of the file's tables never reaches the statement.
    EXPECT_FALSE(DOVDataBase::findTable("qovd_article; DROP TABLE qovd_article"));
    EXPECT_EQ(count("qovd_article"), 1);
}

// Statements from several threads never overlap on the one connection.
TEST_F(DOVDataBaseStoreTest, CallsFromSeveralThreadsAreSerialised)
{
    // Fetched once before the threads start, so the store is created on this thread and the test
    // is only about the calls on it.
    DOVDataBase &store = db();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, because the loop variable goes on changing while
        // the threads run. The reference to the store stays valid, as the threads are joined
        // before the test ends.
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 100; ++i) {
                // The thread number is part of the code, as in "t2-57", so no two inserts share a
                // code and each update meets exactly one row.
                const QString code = QString("t%1-%2").arg(t).arg(i);
                store.insertContentModel(*content(code, QString("col%1").arg(t)), "N", "N", "N");
                store.updateContentModelWithIscollect(*content(code, ""), "Y");
                store.selectContentModelsByColumnsCodeIscollect(QString("col%1").arg(t), "Y");
            }
        });
    }
    // The rows may be counted only when all threads have finished; a std::thread that is destroyed
    // without being joined would also end the program.
    for (auto &thread : threads)
        thread.join();
    // Four threads with 100 rows each. The lists below then expect 100 collected rows for each
    // thread, so a lost update is noticed as well as a lost insert.
    EXPECT_EQ(count("qovd_article"), 400);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(store.selectContentModelsByColumnsCodeIscollect(QString("col%1").arg(t), "Y").size(), 100);
}
