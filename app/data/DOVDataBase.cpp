/*
 * Keeps the app's contents, books, chapters, articles, channels and areas in one SQLite file. The
 * constructor opens the file and creates missing tables; after that, changes go through write and
 * inTransaction, and the selects go through read, which hands each row to a mapper that builds
 * models. One connection is shared under m_mutex, held for the whole callback, so the mappers only
 * fill lists. When the file could not be opened, writes do nothing and selects come back empty.
 * Values are bound to placeholders in order, so column list, placeholders and values must be
 * changed together.
 */
#include "data/DOVDataBase.h"

#include "model/BookListenModel.h"
#include "model/ChapterModel.h"
#include "model/ArticleModel.h"
#include "model/AreasModel.h"
#include "model/SectionModel.h"
#include "model/JsonValue.h"
#include "model/ContentModel.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstance.h"
#include "platform/db/SqliteConnection.h"

#include <QDir>
#include <QFileInfo>

using platform::SqliteConnection;
using platform::SqliteStatement;

namespace {

// The name is what the existence check asks for, so it must be the same name that the create
// statement uses.
struct TableDefinition {
    const char *name;
    const char *create;
};

// Created in this order, each only when missing; an existing table is used unchanged.
const TableDefinition kTables[] = {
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

// A value that the statement compares or stores as text: its text, or NULL when unset
// (an unset value then matches no row).
QVariant asText(const QVariant &value)
{
    if (!JsonValue::isSet(value))
        return QVariant();
    return JsonValue::text(value);
}

// Only a null string becomes NULL; an empty one that is not null is stored as empty text.
QVariant asText(const QString &value) { return value.isNull() ? QVariant() : QVariant(value); }

// A record built through the model base from a row's texts: each pair names the record's
// key and the column its value comes from; a NULL column leaves its key out.
using ColumnKeys = std::initializer_list<std::pair<const char *, const char *>>;

// Record cannot be deduced from the arguments and is named at each call. The columns are looked up
// by name, so the query has to select each column listed in the pairs.
template <class Record>
std::shared_ptr<Record> recordFromRow(const SqliteStatement &row, ColumnKeys keys)
{
    QVariantMap dic;
    for (const auto &[key, column] : keys) {
        const QVariant value = row.text(column);
        if (value.isValid())
            dic.insert(QString::fromLatin1(key), value);
    }
    return BaseModel::create<Record>(dic);
}

// NULL comes back as a null string rather than an empty one. Callers that test isNull() on a flag,
// as the book rules do, depend on that difference.
QString columnText(const SqliteStatement &row, const char *column)
{
    const QVariant value = row.text(column);
    return value.isValid() ? value.toString() : QString();
}

} // namespace

// The static is initialised once, even when several threads make the first call together. The
// holder keeps the object; callers get a plain pointer and must not delete it.
DOVDataBase *DOVDataBase::shareInstanceDB()
{
    static platform::SharedInstance<DOVDataBase> instance(
        [] { return platform::SharedInstance<DOVDataBase>::adopt(new DOVDataBase()); });
    return &instance.get();
}

// The order matters: createDB needs the path, and createTable needs the connection, without which
// inTransaction returns before creating anything.
DOVDataBase::DOVDataBase()
{
    m_dbPath = QDir(platform::ApplicationHome::documents()).filePath(QStringLiteral("VELT.db"));
    createDB();
    createTable();
}

DOVDataBase::~DOVDataBase() = default;

void DOVDataBase::createDB()
{
    // SQLite creates a missing database file but not the folders above it.
    QDir().mkpath(QFileInfo(m_dbPath).absolutePath());
    // A null result stays in m_dbQueue and is what the later null checks look for.
    m_dbQueue = SqliteConnection::open(m_dbPath);
}

void DOVDataBase::createTable()
{
    // One transaction covers all the tables, so they are created under one lock and one commit.
    inTransaction([](SqliteConnection &db) {
        for (const TableDefinition &table : kTables) {
            // The statements carry no IF NOT EXISTS, so running one for a table that is already
            // there would be an error on each later start.
            if (!db.tableExists(QString::fromLatin1(table.name)))
                db.executeScript(QString::fromLatin1(table.create));
        }
    });
}

// Lets a caller tell "no database" apart from "no rows", which look the same in the results of the
// selects.
bool DOVDataBase::hasQueue() const
{
    std::lock_guard lock(m_mutex);
    return m_dbQueue != nullptr;
}

// Answers whether the table holds at least one row: a table that exists but is empty gives false,
// just like an unknown name.
bool DOVDataBase::findTable(const QString &tableName)
{
    const QString path =
        QDir(platform::ApplicationHome::documents()).filePath(QStringLiteral("VELT.db"));
    // A connection of its own, closed on return; neither m_dbQueue nor its lock is used here.
    auto db = SqliteConnection::open(path, SqliteConnection::Mode::ReadWrite);
    // Only a name the file itself lists reaches the statement.
    if (!db || !db->tableExists(tableName))
        return false;
    // A table name cannot be bound to a placeholder, so it has to be quoted into the text.
    auto statement =
        db->prepare(QStringLiteral("select * from ") + SqliteConnection::quoteIdentifier(tableName));
    // One step is enough, since only the presence of a first row counts.
    return statement && statement->step() == SqliteStatement::Step::Row;
}

// The lock is held from before BEGIN until after COMMIT, so no other user of this connection can
// slip statements into the transaction. Work returns no result, and the commit follows whatever
// its statements did.
void DOVDataBase::inTransaction(const Work &work)
{
    std::lock_guard lock(m_mutex);
    if (!m_dbQueue)
        return;
    // If BEGIN fails, the work still runs, each statement then committing by itself, and COMMIT is
    // left out because it would have no transaction to end.
    const bool began = m_dbQueue->executeScript(QStringLiteral("BEGIN"));
    work(*m_dbQueue);
    if (began)
        m_dbQueue->executeScript(QStringLiteral("COMMIT"));
}

// Takes the same lock but opens no explicit transaction; SQLite gives a single SELECT its own
// consistent view.
void DOVDataBase::inDatabase(const Work &work)
{
    std::lock_guard lock(m_mutex);
    if (m_dbQueue)
        work(*m_dbQueue);
}

// Each call is a transaction of its own and the result of execute is not passed on, so callers do
// not learn whether a row was changed.
void DOVDataBase::write(const QString &sql, const QVariantList &values)
{
    inTransaction([&](SqliteConnection &db) { db.execute(sql, values); });
}

// The reader is called once per row with the lock held, and the row is handed over only for that
// call, so the mappers copy out what they need.
void DOVDataBase::read(const QString &sql, const QVariantList &values, const RowReader &reader,
                       bool inTransactionToo)
{
    const Work work = [&](SqliteConnection &db) {
        auto statement = db.prepare(sql);
        // A statement that cannot be prepared or bound yields no rows, so the caller sees an empty
        // list.
        if (!statement || !statement->bindAll(values))
            return;
        // Anything other than a row ends the loop, and the rows already read stay in the caller's
        // list.
        while (statement->step() == SqliteStatement::Step::Row)
            reader(*statement);
    };
    if (inTransactionToo)
        inTransaction(work);
    else
        inDatabase(work);
}

// ---- qovd_article ----

void DOVDataBase::insertContentModel(const ContentModel &model, const QString &isCollect,
                                     const QString &isRecord, const QString &isDownload)
{
    // The columns run record, download, collect.
    write(QStringLiteral("INSERT INTO qovd_article(contentCode, columnsCode,contentAudio, "
                         "contentIntroduction,contentTitle,contentImg,isRecord ,isDownload "
                         ",isCollect) VALUES (?,?,?,?,?,?,?,?,?)"),
          {model.CONTENTCODE(), model.COLUMNSCODE(), model.CONTENTAUDIO(),
           model.CONTENTINTRODUCTION(), model.CONTENTTITLE(), model.CONTENTIMG(),
           asText(isRecord), asText(isDownload), asText(isCollect)});
}

// Finds rows by content code alone: a code stored twice has both rows changed, and an unknown code
// changes nothing and adds no row.
void DOVDataBase::updateContentModelWithIscollect(const ContentModel &model, const QString &flag)
{
    write(QStringLiteral("UPDATE qovd_article SET isCollect=? WHERE contentCode = ?"),
          {asText(flag), asText(model.CONTENTCODE())});
}

// Changes the download flag only; the collect and record flags of the item are independent of it.
void DOVDataBase::updateContentModelWithIsdownload(const ContentModel &model, const QString &flag)
{
    write(QStringLiteral("UPDATE qovd_article SET isDownload=? WHERE contentCode = ?"),
          {asText(flag), asText(model.CONTENTCODE())});
}

void DOVDataBase::updateContentModelWithIsrecord(const ContentModel &model, const QString &flag)
{
    write(QStringLiteral("UPDATE qovd_article SET isRecord=? WHERE contentCode = ?"),
          {asText(flag), asText(model.CONTENTCODE())});
}

// The one place where qovd_article rows become models. It needs queries that return every column
// named here, which is why the callers use SELECT *.
DOVDataBase::ContentList DOVDataBase::readContents(const QString &sql, const QVariantList &values)
{
    ContentList list;
    read(sql, values, [&](const SqliteStatement &row) {
        list.append(recordFromRow<ContentModel>(row, {{"CONTENTCODE", "contentCode"},
                                                      {"COLUMNSCODE", "columnsCode"},
                                                      {"CONTENTAUDIO", "contentAudio"},
                                                      {"CONTENTINTRODUCTION", "contentIntroduction"},
                                                      {"CONTENTTITLE", "contentTitle"},
                                                      {"CONTENTIMG", "contentImg"},
                                                      {"isCollect", "isCollect"},
                                                      {"isRecord", "isRecord"},
                                                      {"isDownload", "isDownload"}}));
    });
    return list;
}

std::shared_ptr<ContentModel> DOVDataBase::selectContentModelBycontentCode(const QVariant &contentCode)
{
    const ContentList list = readContents(
        QStringLiteral("SELECT * FROM qovd_article WHERE contentCode = ?"), {asText(contentCode)});
    // contentCode has no unique constraint, so several rows can match; the last one the query
    // yields is taken, and no match gives null.
    return list.isEmpty() ? nullptr : list.last();
}

// Removes every row with this code, not just the one that the single select would return.
void DOVDataBase::deleteContentModelByContentCode(const QVariant &contentCode)
{
    write(QStringLiteral("DELETE FROM qovd_article WHERE contentCode=?"), {contentCode});
}

// Both conditions must hold. A null flag is bound as NULL, and "= NULL" is never true in SQL, so
// it does not find the rows whose flag is NULL.
DOVDataBase::ContentList DOVDataBase::selectContentModelsByColumnsCodeIscollect(
    const QVariant &columnsCode, const QString &flag)
{
    return readContents(
        QStringLiteral("SELECT * FROM qovd_article WHERE columnsCode = ? and isCollect = ?"),
        {asText(columnsCode), asText(flag)});
}

// Looks at the record flag alone, so an item that is also collected appears in both lists.
DOVDataBase::ContentList DOVDataBase::selectContentModelsByColumnsCodeIsrecord(
    const QVariant &columnsCode, const QString &flag)
{
    return readContents(
        QStringLiteral("SELECT * FROM qovd_article WHERE columnsCode = ? and isRecord = ?"),
        {asText(columnsCode), asText(flag)});
}

DOVDataBase::ContentList DOVDataBase::selectContentModelsByColumnsCodeIsdownload(
    const QVariant &columnsCode, const QString &flag)
{
    return readContents(
        QStringLiteral("SELECT * FROM qovd_article WHERE columnsCode = ? and isDownload = ?"),
        {asText(columnsCode), asText(flag)});
}

// Collects from two tables: contents first, then chapters. The prefix keeps equal codes apart:
// content 7 becomes "item:7" and chapter 7 becomes "chapter:7".
QList<DOVDataBase::DownloadedAudio> DOVDataBase::selectDownloadedAudio()
{
    QList<DownloadedAudio> list;
    read(QStringLiteral("SELECT contentCode, contentAudio FROM qovd_article WHERE isDownload = ?"), {QStringLiteral("Y")},
         [&](const SqliteStatement &row) {
             list.append({QStringLiteral("item:") + columnText(row, "contentCode"), columnText(row, "contentAudio")});
         });
    read(QStringLiteral("SELECT chapterCode, audioUrl FROM tsct WHERE isDownload = ?"), {QStringLiteral("Y")},
         [&](const SqliteStatement &row) {
             list.append({QStringLiteral("chapter:") + columnText(row, "chapterCode"), columnText(row, "audioUrl")});
         });
    return list;
}

// ---- tsct_book ----

void DOVDataBase::insertBookModel(const BookListenModel &model, const QString &isCollect,
                                  const QString &isDownload, const QString &isRead,
                                  qint64 readCount)
{
    // The columns are TEXT, so the numbers are written as digits, 12 as "12". isSend goes into the
    // column isEnd, and readBooks reads it back from there. Nothing in the table stops a second
    // row for the same bookCode, so callers check for the book first.
    write(QStringLiteral("INSERT INTO tsct_book(bookCode , bookName , author ,introduction "
                         ",imgUrl ,chapterCount,isEnd ,isCollect ,isDownload,isRead,readCount) "
                         "VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
          {asText(model.bookCode()), asText(model.bookName()), asText(model.author()),
           asText(model.introduction()), asText(model.imgUrl()),
           QString::number(model.chapterCount()), QString::number(model.isSend()),
           asText(isCollect), asText(isDownload), asText(isRead), QString::number(readCount)});
}

// Fills the models field by field. The download and read flags are not copied, so a caller that
// needs them has to select by them.
DOVDataBase::BookList DOVDataBase::readBooks(const QString &sql, const QVariantList &values,
                                             bool withReadCount)
{
    BookList list;
    read(sql, values, [&](const SqliteStatement &row) {
        auto model = std::make_shared<BookListenModel>();
        model->setBookCode(columnText(row, "bookCode"));
        model->setBookName(columnText(row, "bookName"));
        model->setAuthor(columnText(row, "author"));
        model->setIntroduction(columnText(row, "introduction"));
        model->setImgUrl(columnText(row, "imgUrl"));
        model->setIsCollect(columnText(row, "isCollect"));
        model->setChapterCount(JsonValue::intValue(columnText(row, "chapterCount")));
        model->setIsSend(JsonValue::intValue(columnText(row, "isEnd")));
        // Without this argument the model keeps its own initial readCount, even though the row has
        // one.
        if (withReadCount)
            model->setReadCount(JsonValue::intValue(columnText(row, "readCount")));
        list.append(model);
    });
    return list;
}

// A null result means that the book has no row; the event rules use it to choose between insert
// and update. With duplicates, the last row read wins.
std::shared_ptr<BookListenModel> DOVDataBase::selectBookModelByBookCode(const QString &bookCode)
{
    const BookList list = readBooks(QStringLiteral("SELECT * FROM tsct_book WHERE bookCode = ?"),
                                    {asText(bookCode)}, false);
    return list.isEmpty() ? nullptr : list.last();
}

// Only the exact text Y counts; rows with N or NULL are left out.
DOVDataBase::BookList DOVDataBase::selectBookModelsCollect()
{
    return readBooks(QStringLiteral("SELECT * FROM tsct_book WHERE isCollect = ?"),
                     {QStringLiteral("Y")}, false);
}

DOVDataBase::BookList DOVDataBase::selectBookModelsDownload()
{
    return readBooks(QStringLiteral("SELECT * FROM tsct_book WHERE isDownload = ?"),
                     {QStringLiteral("Y")}, false);
}

// The only book list that carries readCount, which was stored as list position plus one.
DOVDataBase::BookList DOVDataBase::selectBookModelsRead()
{
    return readBooks(QStringLiteral("SELECT * FROM tsct_book WHERE isRead = ?"),
                     {QStringLiteral("Y")}, true);
}

// Uses only the model's bookCode. For a book without a row this changes nothing, so the row has to
// be inserted beforehand.
void DOVDataBase::updateBookModelWithIscollect(const BookListenModel &model, const QString &flag)
{
    write(QStringLiteral("UPDATE tsct_book SET isCollect=? WHERE bookCode = ?"),
          {asText(flag), asText(model.bookCode())});
}

void DOVDataBase::updateBookModelWithIsDownload(const BookListenModel &model, const QString &flag)
{
    write(QStringLiteral("UPDATE tsct_book SET isDownload=? WHERE bookCode = ?"),
          {asText(flag), asText(model.bookCode())});
}

// Flag and count change in one statement and so cannot drift apart: opening the chapter at index 4
// stores Y and "5", clearing the history stores N and "0".
void DOVDataBase::updateBookModel(const BookListenModel &model, const QString &isRead,
                                  qint64 readCount)
{
    write(QStringLiteral("UPDATE tsct_book SET isRead=?,readCount = ? WHERE bookCode = ?"),
          {asText(isRead), QString::number(readCount), asText(model.bookCode())});
}

// Removes the book's row only; its chapters in tsct stay.
void DOVDataBase::deleteBookModelByBookCode(const QString &bookCode)
{
    write(QStringLiteral("DELETE FROM tsct_book WHERE bookCode=?"), {asText(bookCode)});
}

// ---- tsct ----

void DOVDataBase::insertChapterModel(const ChapterModel &model, const QString &isCollect,
                                     const QString &isDownload)
{
    // The columns run download before collect.
    write(QStringLiteral("INSERT INTO tsct(audioUrl, chapterCode,chapterContent, chapterName "
                         ",bookCode ,isDownload ,isCollect) VALUES (?,?,?,?,?,?,?)"),
          {asText(model.audioUrl()), asText(model.chapterCode()), asText(model.chapterContent()),
           asText(model.chapterName()), asText(model.bookCode()), asText(isDownload),
           asText(isCollect)});
}

// A NULL flag column reaches the model as a null string, not as N; rowsOf in the book rules makes
// that replacement.
DOVDataBase::ChapterList DOVDataBase::readChapters(const QString &sql, const QVariantList &values)
{
    ChapterList list;
    read(sql, values, [&](const SqliteStatement &row) {
        auto model = std::make_shared<ChapterModel>();
        model->setAudioUrl(columnText(row, "audioUrl"));
        model->setChapterCode(columnText(row, "chapterCode"));
        model->setChapterContent(columnText(row, "chapterContent"));
        model->setBookCode(columnText(row, "bookCode"));
        model->setChapterName(columnText(row, "chapterName"));
        model->setIsDownload(columnText(row, "isDownload"));
        model->setIsCollect(columnText(row, "isCollect"));
        list.append(model);
    });
    return list;
}

// chapterCode is not unique in the table, so the last matching row is used; null means that there
// is no row.
std::shared_ptr<ChapterModel> DOVDataBase::selectChapterModelByChapterCode(const QString &chapterCode)
{
    const ChapterList list = readChapters(
        QStringLiteral("SELECT * FROM tsct WHERE chapterCode = ?"), {asText(chapterCode)});
    return list.isEmpty() ? nullptr : list.last();
}

// Selects by the same two conditions as selectChapterModelsDownloadWithBookCode, only written in
// the other order, so a change to one belongs in both.
DOVDataBase::ChapterList DOVDataBase::selectDownloadChapterModelByBookCode(const QString &bookCode)
{
    return readChapters(QStringLiteral("SELECT * FROM tsct WHERE bookCode = ? and isDownload = ?"),
                        {asText(bookCode), QStringLiteral("Y")});
}

DOVDataBase::ChapterList DOVDataBase::selectChapterModelsDownloadWithBookCode(const QString &bookCode)
{
    return readChapters(QStringLiteral("SELECT * FROM tsct WHERE isDownload = ? and bookCode = ?"),
                        {QStringLiteral("Y"), asText(bookCode)});
}

// Supplies the chapters whose flags are cleared when their book is un-collected.
DOVDataBase::ChapterList DOVDataBase::selectChapterModelsCollectWithBookCode(const QString &bookCode)
{
    return readChapters(QStringLiteral("SELECT * FROM tsct WHERE isCollect = ? and bookCode = ?"),
                        {QStringLiteral("Y"), asText(bookCode)});
}

// Only the chapterCode of the model is used, not its bookCode. The event rules rely on this when
// they pass a model in which just the code was replaced.
void DOVDataBase::updateChapterModelWithIscollect(const ChapterModel &model, const QString &flag)
{
    write(QStringLiteral("UPDATE tsct SET isCollect=? WHERE chapterCode = ?"),
          {asText(flag), asText(model.chapterCode())});
}

// Leaves the book's own download flag alone; the caller updates that separately.
void DOVDataBase::updateChapterModelWithIsDownload(const ChapterModel &model, const QString &flag)
{
    write(QStringLiteral("UPDATE tsct SET isDownload=? WHERE chapterCode = ?"),
          {asText(flag), asText(model.chapterCode())});
}

void DOVDataBase::deleteChapterModelByChapterCode(const QString &chapterCode)
{
    write(QStringLiteral("DELETE FROM tsct WHERE chapterCode=?"), {asText(chapterCode)});
}

// ---- article ----

void DOVDataBase::insertActicleModel(const ArticleModel &model, const QVariant &sectionId)
{
    // The model's values are bound as they are, and SQLite's column types convert them: a text "7"
    // becomes the number 7 in the INTEGER column articleId. All fourteen values depend on their
    // position.
    write(QStringLiteral("INSERT INTO article(sectionId,articleId,typeId,createTime,articlePath,"
                         "jumpPath,articleName,introduction, "
                         "commentaryCount,thumbnailImage,image,titleColor,titleKey,"
                         "customtitleKey) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
          {sectionId, model.ARTICLEID(), model.TYPEID(), model.CREATETIME(), model.ARTICLEPATH(),
           model.JUMPPATH(), model.ARTICLENAME(), model.INTRODUCTION(), model.COMMENTARYCOUNT(),
           model.THUMBNAILIMAGE(), model.IMAGE(), model.TITLECOLOR(), model.TITLEKEY(),
           model.CUSTOMTITLEKEY()});
}

// Clears a single section; the articles of other sections stay.
void DOVDataBase::deleteAllArticleModelWithSectionId(const QVariant &sectionId)
{
    write(QStringLiteral("DELETE FROM article WHERE sectionId = ?"), {sectionId});
}

DOVDataBase::ArticleList DOVDataBase::selectArticleModelBySectionId(const QVariant &sectionId)
{
    ArticleList list;
    // The final true runs this select inside BEGIN and COMMIT, unlike the other selects here. The
    // section id is not put into the models, so the caller has to remember which section it asked
    // for.
    read(
        QStringLiteral("SELECT * FROM article WHERE sectionId = ?"), {asText(sectionId)},
        [&](const SqliteStatement &row) {
            list.append(recordFromRow<ArticleModel>(
                row, {{"ARTICLEID", "articleId"}, {"TYPEID", "typeId"}, {"CREATETIME", "createTime"},
                      {"ARTICLEPATH", "articlePath"}, {"JUMPPATH", "jumpPath"},
                      {"ARTICLENAME", "articleName"}, {"INTRODUCTION", "introduction"},
                      {"COMMENTARYCOUNT", "commentaryCount"}, {"THUMBNAILIMAGE", "thumbnailImage"},
                      {"IMAGE", "image"}, {"TITLECOLOR", "titleColor"}, {"TITLEKEY", "titleKey"},
                      {"CUSTOMTITLEKEY", "customtitleKey"}}));
        },
        true);
    return list;
}

void DOVDataBase::updateArticleModel(const ArticleModel &model, const QVariant &sectionId)
{
    // Only the section's rows of this article: rewriting every row of the section with one
    // article's fields would leave the cache holding copies of a single article.
    write(QStringLiteral("UPDATE article SET sectionId=?,articleId=?,typeId=?,createTime=?,"
                         "articlePath=?,jumpPath=?,articleName=?,introduction=?,"
                         "commentaryCount=?,thumbnailImage=?,image=?,titleColor=?,titleKey=?,"
                         "customtitleKey=? WHERE sectionId = ? and articleId = ?"),
          {asText(sectionId), asText(model.ARTICLEID()), asText(model.TYPEID()),
           asText(model.CREATETIME()), asText(model.ARTICLEPATH()), asText(model.JUMPPATH()),
           asText(model.ARTICLENAME()), asText(model.INTRODUCTION()),
           asText(model.COMMENTARYCOUNT()), asText(model.THUMBNAILIMAGE()), asText(model.IMAGE()),
           asText(model.TITLECOLOR()), asText(model.TITLEKEY()), asText(model.CUSTOMTITLEKEY()),
           asText(sectionId), asText(model.ARTICLEID())});
}

// ---- channel ----

void DOVDataBase::insertSectionModel(const SectionModel &model, const QVariant &areaId)
{
    // A section added without a flag is stored with "0", so selectSectionModelByIsselected finds
    // it only when asked for "0".
    insertSectionModel(model, QStringLiteral("0"), areaId);
}

void DOVDataBase::insertSectionModel(const SectionModel &model, const QString &isSelected,
                                     const QVariant &areaId)
{
    // areaId is a TEXT column, so a whole number such as 12 is stored as '12' and later matches
    // the text that the selects bind.
    write(QStringLiteral("INSERT INTO channel(sectionId, sectionName, sectionStatus, "
                         "orderbyNum,areaId,isSelected) VALUES (?,?,?,?,?,?)"),
          {model.SECTIONID(), model.SECTIONNAME(), model.SECTIONSTATUS(), model.ORDERBYNUM(),
           areaId, asText(isSelected)});
}

// Neither areaId nor isSelected is carried into the models; both are known only through the query
// that was made.
DOVDataBase::SectionList DOVDataBase::readSections(const QString &sql, const QVariantList &values)
{
    SectionList list;
    read(sql, values, [&](const SqliteStatement &row) {
        list.append(recordFromRow<SectionModel>(row, {{"SECTIONID", "sectionId"},
                                                      {"SECTIONNAME", "sectionName"},
                                                      {"SECTIONSTATUS", "sectionStatus"},
                                                      {"ORDERBYNUM", "orderbyNum"}}));
    });
    return list;
}

// Sorts the highest orderbyNum first. The column is INTEGER, so 10 comes before 9, which a text
// sort would reverse; rows without a number come last, as SQLite ranks NULL lowest.
DOVDataBase::SectionList DOVDataBase::selectSectionModelOrderbyNumWithAreaId(const QVariant &areaId)
{
    return readSections(QStringLiteral("SELECT * FROM channel WHERE areaId=? and sectionStatus = "
                                       "'S' ORDER BY orderbyNum DESC"),
                        {asText(areaId)});
}

// Applies no status filter and no ordering, so it also returns sections that the ordered select
// leaves out.
DOVDataBase::SectionList DOVDataBase::selectAllSectionModelByAreaId(const QVariant &areaId)
{
    return readSections(QStringLiteral("SELECT * FROM channel WHERE areaId=?"), {asText(areaId)});
}

DOVDataBase::SectionList DOVDataBase::selectSectionModelByIsselected(const QString &isSelected,
                                                                     const QVariant &areaId)
{
    // SQLite reads "?and" as a placeholder followed by the keyword, because only digits can extend
    // a question mark.
    return readSections(QStringLiteral("SELECT * FROM channel WHERE isSelected = ?and "
                                       "sectionStatus='S' and areaId=?"),
                        {asText(isSelected), asText(areaId)});
}

// Both ids are needed, since the same section may be stored once for each of several areas.
std::shared_ptr<SectionModel> DOVDataBase::selectSectionModelBySectionId(const QVariant &sectionId,
                                                                         const QVariant &areaId)
{
    const SectionList list =
        readSections(QStringLiteral("SELECT * FROM channel WHERE sectionId = ? and areaId=?"),
                     {asText(sectionId), asText(areaId)});
    return list.isEmpty() ? nullptr : list.last();
}

// isSelected is not among the columns set, so refreshing a section's name, status or order keeps
// its selection.
void DOVDataBase::updateSectionModelBySectionId(const SectionModel &model, const QVariant &areaId)
{
    write(QStringLiteral("UPDATE channel SET sectionName=?,sectionStatus=?,orderbyNum=? WHERE "
                         "sectionId = ? and areaId=?"),
          {asText(model.SECTIONNAME()), asText(model.SECTIONSTATUS()), asText(model.ORDERBYNUM()),
           asText(model.SECTIONID()), asText(areaId)});
}

// Removes the section from every area; the overload with an areaId removes it from one area only.
void DOVDataBase::deleteSectionModelBySectionId(const QVariant &sectionId)
{
    write(QStringLiteral("DELETE FROM channel WHERE sectionId=?"), {sectionId});
}

void DOVDataBase::deleteSectionModelBySectionId(const QVariant &sectionId, const QVariant &areaId)
{
    write(QStringLiteral("DELETE FROM channel WHERE sectionId=? and areaId=?"),
          {sectionId, asText(areaId)});
}

// Rows with another status, or with none, survive this, despite the method's name.
void DOVDataBase::deleteAllSectionModelByAreaId(const QVariant &areaId)
{
    write(QStringLiteral("DELETE FROM channel WHERE areaId=? and sectionStatus='S'"), {areaId});
}

// ---- area ----

void DOVDataBase::insertAreasModel(const AreasModel &model, const QString &isSelected)
{
    // areaId is the primary key, so inserting an id that is already present fails and the old row
    // stays as it was. An unset id is bound as NULL, for which SQLite assigns a number itself.
    write(QStringLiteral(
              "INSERT INTO area(areaId, areaName, areaLeave, isSelected) VALUES (?,?,?,?)"),
          {asText(model.AREAID()), asText(model.AREANAME()), asText(model.AREALEAVE()),
           asText(isSelected)});
}

// The areaId column is an integer, but the model receives it as text, 12 as "12".
DOVDataBase::AreaList DOVDataBase::readAreas(const QString &sql, const QVariantList &values)
{
    AreaList list;
    read(sql, values, [&](const SqliteStatement &row) {
        auto model = std::make_shared<AreasModel>();
        model->setAREAID(columnText(row, "areaId"));
        model->setAREANAME(columnText(row, "areaName"));
        model->setAREALEAVE(columnText(row, "areaLeave"));
        model->setIsSelected(columnText(row, "isSelected"));
        list.append(model);
    });
    return list;
}

DOVDataBase::AreaList DOVDataBase::selectAreasModelByIsselected(const QString &isSelected)
{
    return readAreas(QStringLiteral("SELECT * FROM area WHERE isSelected = ?"),
                     {asText(isSelected)});
}

// The id is bound as text, and SQLite converts it to a number for the INTEGER column, so "12"
// finds 12. The primary key allows at most one match.
std::shared_ptr<AreasModel> DOVDataBase::selecteAreaModelByAreaId(const QVariant &areaId)
{
    const AreaList list =
        readAreas(QStringLiteral("SELECT * FROM area WHERE areaId = ?"), {asText(areaId)});
    return list.isEmpty() ? nullptr : list.last();
}

// Gives no value when the name is unknown. Names are not unique in the table, so each further
// match overwrites the result and the last one counts.
std::optional<QString> DOVDataBase::selectAreaIdByAreaName(const QString &areaName)
{
    std::optional<QString> result;
    read(QStringLiteral("SELECT areaId FROM area WHERE areaName = ?"), {asText(areaName)},
         [&](const SqliteStatement &row) {
             const QVariant value = row.text(0);
             result = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
         });
    return result;
}

// Empties the area table only; channel rows that refer to these areas are kept.
void DOVDataBase::deleteAllAreaModels()
{
    write(QStringLiteral("DELETE FROM area"), {});
}
