// The application database's hot paths against raw SQLite running the same statements on a
// file of the same schema: every write in its own transaction, every value bound, every
// column read as text.
#include "data/DOVDataBase.h"
#include "model/ArticleModel.h"
#include "model/ContentModel.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Both tables are filled by taking i modulo the two constants below, so the split is even only
// while kRows stays a multiple of each.
constexpr int kRows = 10000;
constexpr int kSections = 10;   // 1,000 articles per section
constexpr int kColumns = 100;   // 100 items per column, every other one collected

// A fresh application home with an empty VELT.db made by the store itself.
struct Home {
    // The destructor body runs before this member is destroyed, so the shared instances are reset
    // while the folder still exists; the folder is removed after that.
    QTemporaryDir dir;
    Home()
    {
        // The reset comes before the new path is set, so the store requested at the end of the
        // constructor is requested with this folder already in place.
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(dir.path());
        platform::ApplicationHome::ensureLayout();
        // Called for its side effect: the database file has to exist with its tables before a Raw
        // connection can open it.
        DOVDataBase::shareInstanceDB();
    }
    ~Home()
    {
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(QString());
    }
    std::string dbPath() const { return DOVDataBase::shareInstanceDB()->dbPath().toStdString(); }
};

QVariantMap articleDic(int i)
{
    // Each i gives a distinct ARTICLEID, while the type and comment count cycle. For i = 120 the
    // id is 100120, the type 1 + 120 % 3 = 1 and the count 120 % 50 = 20.
    return {{"ARTICLEID", 100000 + i},
            {"TYPEID", 1 + i % 3},
            {"COMMENTARYCOUNT", i % 50},
            {"CREATETIME", "1700000000000"},
            {"ARTICLEPATH", QString("http://news.example/a/%1.html").arg(i)},
            {"JUMPPATH", ""},
            {"ARTICLENAME", QString("Article number %1").arg(i)},
            {"INTRODUCTION", "A short introduction of the article, one line long."},
            {"THUMBNAILIMAGE", "http://news.example/t/1.jpg,http://news.example/t/2.jpg"},
            {"IMAGE", "http://news.example/i/1.jpg"},
            {"TITLECOLOR", "#333333"},
            {"TITLEKEY", ""},
            {"CUSTOMTITLEKEY", ""}};
}

std::vector<std::shared_ptr<ArticleModel>> articles()
{
    std::vector<std::shared_ptr<ArticleModel>> list;
    for (int i = 0; i < kRows; ++i)
        list.push_back(BaseModel::create<ArticleModel>(articleDic(i)));
    return list;
}

// ---- raw SQLite helpers ----

struct Raw {
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is not created, so a Home must have been built
    // first.
    explicit Raw(const std::string &path) { sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Raw() { sqlite3_close_v2(db); }
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

// Parameter positions count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is
// needed because callers pass temporaries that are gone before sqlite3_step runs. An empty array
// still has a non-null data pointer, so it is stored as empty text and not as NULL.
void bindText(sqlite3_stmt *s, int i, const QByteArray &v)
{
    sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
}

// The binds in rawInsertArticle and ArticleTable go by position, so reordering these columns means
// changing both. Positions 1 to 3 are the section, article and type ids; commentaryCount is
// position 9, between text columns.
const char *kInsertArticle =
    "INSERT INTO article(sectionId,articleId,typeId,createTime,articlePath,jumpPath,articleName,"
    "introduction, commentaryCount,thumbnailImage,image,titleColor,titleKey,customtitleKey) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Inserts one row in a transaction of its own and prepares the statement afresh on every call, so
// compiling the SQL, converting the values to UTF-8 and committing all count towards the cost of
// each row.
void rawInsertArticle(Raw &raw, const QVariantMap &dic, int section)
{
    raw.exec("BEGIN");
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(raw.db, kInsertArticle, -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, section);
    sqlite3_bind_int64(s, 2, dic.value("ARTICLEID").toLongLong());
    sqlite3_bind_int64(s, 3, dic.value("TYPEID").toLongLong());
    bindText(s, 4, dic.value("CREATETIME").toString().toUtf8());
    bindText(s, 5, dic.value("ARTICLEPATH").toString().toUtf8());
    bindText(s, 6, dic.value("JUMPPATH").toString().toUtf8());
    bindText(s, 7, dic.value("ARTICLENAME").toString().toUtf8());
    bindText(s, 8, dic.value("INTRODUCTION").toString().toUtf8());
    sqlite3_bind_int64(s, 9, dic.value("COMMENTARYCOUNT").toLongLong());
    bindText(s, 10, dic.value("THUMBNAILIMAGE").toString().toUtf8());
    bindText(s, 11, dic.value("IMAGE").toString().toUtf8());
    bindText(s, 12, dic.value("TITLECOLOR").toString().toUtf8());
    bindText(s, 13, dic.value("TITLEKEY").toString().toUtf8());
    bindText(s, 14, dic.value("CUSTOMTITLEKEY").toString().toUtf8());
    sqlite3_step(s);
    // Finalized before COMMIT, so the insert is no longer in progress when the transaction ends.
    sqlite3_finalize(s);
    raw.exec("COMMIT");
}

// Runs a query and reads every column of every row as text, as the store does.
size_t rawQuery(Raw &raw, const char *sql, const std::vector<std::string> &values)
{
    sqlite3_stmt *s = nullptr;
    // If the SQL does not compile, s stays null, the loop below gets no SQLITE_ROW, and the
    // function returns 0.
    sqlite3_prepare_v2(raw.db, sql, -1, &s, nullptr);
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(s, int(i + 1), values[i].c_str(), int(values[i].size()), SQLITE_TRANSIENT);
    size_t rows = 0;
    // Kept outside the loop so that clear() reuses the vector's storage from one row to the next.
    std::vector<std::string> row;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const int n = sqlite3_column_count(s);
        row.clear();
        for (int c = 0; c < n; ++c) {
            // The pointer is null for an SQL NULL and is valid only until the next step, so the
            // text is copied into a string, with NULL read as empty.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
            row.emplace_back(text ? text : "");
        }
        benchmark::DoNotOptimize(row.data());
        ++rows;
    }
    sqlite3_finalize(s);
    return rows;
}

// ---- 10,000 article inserts ----

void BM_Store_InsertArticles(benchmark::State &state)
{
    // The models are built once, ahead of the loop, so creating them is not part of the measured
    // time.
    const auto list = articles();
    for (auto _ : state) {
        state.PauseTiming();
        // A new home for each iteration means the inserts start from an empty table.
        Home home;
        // Fetched only after Home is built, since its constructor resets the shared instances.
        DOVDataBase *db = DOVDataBase::shareInstanceDB();
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i)
            db->insertActicleModel(*list[size_t(i)], i % kSections);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Raw_InsertArticles(benchmark::State &state)
{
    std::vector<QVariantMap> dics;
    for (int i = 0; i < kRows; ++i)
        dics.push_back(articleDic(i));
    for (auto _ : state) {
        state.PauseTiming();
        Home home;
        // Declared after home and so destroyed before it: the connection closes before the folder
        // goes away.
        Raw raw(home.dbPath());
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i)
            rawInsertArticle(raw, dics[size_t(i)], i % kSections);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---- one section's articles out of a 10,000-row table ----

struct ArticleTable {
    Home home;
    ArticleTable()
    {
        Raw raw(home.dbPath());
        // One transaction around all the rows spares the setup a commit per row; this filling
        // happens before any timed loop.
        raw.exec("BEGIN");
        for (int i = 0; i < kRows; ++i) {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(raw.db, kInsertArticle, -1, &s, nullptr);
            const QVariantMap dic = articleDic(i);
            sqlite3_bind_int64(s, 1, i % kSections);
            sqlite3_bind_int64(s, 2, dic.value("ARTICLEID").toLongLong());
            sqlite3_bind_int64(s, 3, dic.value("TYPEID").toLongLong());
            // The remaining columns, commentaryCount included, all get the same filler text,
            // because the queries filter on sectionId alone.
            for (int c = 4; c <= 14; ++c)
                bindText(s, c, QByteArray("text value"));
            sqlite3_step(s);
            sqlite3_finalize(s);
        }
        raw.exec("COMMIT");
    }
};

void BM_Store_SelectArticlesBySection(benchmark::State &state)
{
    ArticleTable table;
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    size_t rows = 0;
    for (auto _ : state) {
        // Section 3 holds i = 3, 13, ... 9993, which is 1,000 rows.
        const auto list = db->selectArticleModelBySectionId(QStringLiteral("3"));
        rows = size_t(list.size());
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = double(rows);
}

void BM_Raw_SelectArticlesBySection(benchmark::State &state)
{
    ArticleTable table;
    Raw raw(table.home.dbPath());
    size_t rows = 0;
    for (auto _ : state) {
        raw.exec("BEGIN");
        // The section is bound as text although ArticleTable stored it as an integer, so the match
        // relies on the column's type affinity in the store's schema.
        rows = rawQuery(raw, "SELECT * FROM article WHERE sectionId = ?", {"3"});
        raw.exec("COMMIT");
    }
    // Comparable with the store's time only when both benchmarks report the same number of rows.
    state.counters["rows"] = double(rows);
}

// ---- a column's collected items out of 10,000 teaching items ----

struct ContentTable {
    Home home;
    ContentTable()
    {
        Raw raw(home.dbPath());
        raw.exec("BEGIN");
        for (int i = 0; i < kRows; ++i) {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(raw.db,
                               "INSERT INTO qovd_article(contentCode, columnsCode,contentAudio, "
                               "contentIntroduction,contentTitle,contentImg,isRecord ,isDownload "
                               ",isCollect) VALUES (?,?,?,?,?,?,?,?,?)",
                               -1, &s, nullptr);
            bindText(s, 1, QByteArray::number(i));
            bindText(s, 2, "col" + QByteArray::number(i % kColumns));
            bindText(s, 3, "http://edu.example/audio/" + QByteArray::number(i) + ".mp3");
            bindText(s, 4, "An introduction of the item.");
            bindText(s, 5, "Item " + QByteArray::number(i));
            bindText(s, 6, "http://edu.example/img/" + QByteArray::number(i) + ".png");
            bindText(s, 7, "N");
            bindText(s, 8, "N");
            // Dividing by kColumns flips the flag once per full round of columns. Column col7
            // holds i = 7, 107, 207 and so on, giving N, Y, N, so 50 of its 100 items are
            // collected. Using i % 2 instead would give every item of a column the same flag.
            bindText(s, 9, (i / kColumns) % 2 ? "Y" : "N");
            sqlite3_step(s);
            sqlite3_finalize(s);
        }
        raw.exec("COMMIT");
    }
};

void BM_Store_CollectedItemsOfColumn(benchmark::State &state)
{
    ContentTable table;
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    size_t rows = 0;
    for (auto _ : state) {
        const auto list = db->selectContentModelsByColumnsCodeIscollect(QStringLiteral("col7"),
                                                                        QStringLiteral("Y"));
        rows = size_t(list.size());
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = double(rows);
}

void BM_Raw_CollectedItemsOfColumn(benchmark::State &state)
{
    ContentTable table;
    Raw raw(table.home.dbPath());
    size_t rows = 0;
    for (auto _ : state)
        rows = rawQuery(raw, "SELECT * FROM qovd_article WHERE columnsCode = ? and isCollect = ?",
                        {"col7", "Y"});
    state.counters["rows"] = double(rows);
}

} // namespace

// One iteration is already 10,000 inserts, so the count is fixed at 1; the select benchmarks below
// leave it to the library.
BENCHMARK(BM_Store_InsertArticles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Raw_InsertArticles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Store_SelectArticlesBySection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raw_SelectArticlesBySection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Store_CollectedItemsOfColumn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raw_CollectedItemsOfColumn)->Unit(benchmark::kMicrosecond);

// Supplies a plain main() that runs the registered benchmarks without creating a Qt application
// object, so nothing here can count on an event loop.
BENCHMARK_MAIN();
