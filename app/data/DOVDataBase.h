#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class SqliteConnection;
class SqliteStatement;
}
class ArticleModel;
class AreasModel;
class BookListenModel;
class ChapterModel;
class ContentModel;
class SectionModel;

// The application's own SQLite store, Documents/VELT.db: teaching-content flags
// (qovd_article), audio books and chapters (tsct_book, tsct) and the news cache (article,
// channel, area). One connection; every statement runs under one lock, writes inside a
// transaction. No operation reports a failure: a failed statement changes nothing, a failed
// query reads as no rows, and a file that cannot be opened leaves every operation empty.
//
// Every value reaches SQL as a bound parameter, so a value holding a quote, a percent sign
// or a semicolon only ever matches or changes its own rows.
class DOVDataBase {
public:
    using ContentList = QList<std::shared_ptr<ContentModel>>;
    using BookList = QList<std::shared_ptr<BookListenModel>>;
    using ChapterList = QList<std::shared_ptr<ChapterModel>>;
    using ArticleList = QList<std::shared_ptr<ArticleModel>>;
    using SectionList = QList<std::shared_ptr<SectionModel>>;
    using AreaList = QList<std::shared_ptr<AreasModel>>;

    // The single shared store, created (file and missing tables) on the first call.
    static DOVDataBase *shareInstanceDB();

    ~DOVDataBase();
    DOVDataBase(const DOVDataBase &) = delete;
    DOVDataBase &operator=(const DOVDataBase &) = delete;

    QString dbPath() const { return m_dbPath; }
    // Whether the file could be opened (the store's queue exists).
    bool hasQueue() const;

    // Whether the table exists and holds at least one row, on a connection of its own.
    static bool findTable(const QString &tableName);

    // ---- qovd_article: teaching-content items. Flags are "Y" or "N". ----
    // Takes the flags as collect, record, download.
    void insertContentModel(const ContentModel &model, const QString &isCollect,
                            const QString &isRecord, const QString &isDownload);
    void updateContentModelWithIscollect(const ContentModel &model, const QString &flag);
    void updateContentModelWithIsdownload(const ContentModel &model, const QString &flag);
    void updateContentModelWithIsrecord(const ContentModel &model, const QString &flag);
    // The last row with the code, or nothing.
    std::shared_ptr<ContentModel> selectContentModelBycontentCode(const QVariant &contentCode);
    void deleteContentModelByContentCode(const QVariant &contentCode);
    ContentList selectContentModelsByColumnsCodeIscollect(const QVariant &columnsCode,
                                                          const QString &flag);
    ContentList selectContentModelsByColumnsCodeIsrecord(const QVariant &columnsCode,
                                                         const QString &flag);
    ContentList selectContentModelsByColumnsCodeIsdownload(const QVariant &columnsCode,
                                                           const QString &flag);

    // ---- tsct_book: audio books. Flags are "Y" or "N". ----
    void insertBookModel(const BookListenModel &model, const QString &isCollect,
                         const QString &isDownload, const QString &isRead, qint64 readCount);
    std::shared_ptr<BookListenModel> selectBookModelByBookCode(const QString &bookCode);
    BookList selectBookModelsCollect();
    BookList selectBookModelsDownload();
    // The reading history; the only read that sets readCount.
    BookList selectBookModelsRead();
    void updateBookModelWithIscollect(const BookListenModel &model, const QString &flag);
    void updateBookModelWithIsDownload(const BookListenModel &model, const QString &flag);
    void updateBookModel(const BookListenModel &model, const QString &isRead, qint64 readCount);
    void deleteBookModelByBookCode(const QString &bookCode);

    // ---- tsct: audio-book chapters. Takes collect before download. ----
    void insertChapterModel(const ChapterModel &model, const QString &isCollect,
                            const QString &isDownload);
    std::shared_ptr<ChapterModel> selectChapterModelByChapterCode(const QString &chapterCode);
    ChapterList selectDownloadChapterModelByBookCode(const QString &bookCode);
    ChapterList selectChapterModelsDownloadWithBookCode(const QString &bookCode);
    ChapterList selectChapterModelsCollectWithBookCode(const QString &bookCode);
    void updateChapterModelWithIscollect(const ChapterModel &model, const QString &flag);
    void updateChapterModelWithIsDownload(const ChapterModel &model, const QString &flag);
    void deleteChapterModelByChapterCode(const QString &chapterCode);

    // ---- qovd_article and tsct together: what is stored as downloaded. ----
    struct DownloadedAudio {
        QString owner;   // "item:<contentCode>" or "chapter:<chapterCode>"
        QString address; // the stored contentAudio or audioUrl
    };
    // Every row of either table whose isDownload is 'Y'.
    QList<DownloadedAudio> selectDownloadedAudio();

    // ---- article: the first page of each news channel. ----
    void insertActicleModel(const ArticleModel &model, const QVariant &sectionId);
    void deleteAllArticleModelWithSectionId(const QVariant &sectionId);
    ArticleList selectArticleModelBySectionId(const QVariant &sectionId);
    // Rewrites the rows of the section that hold the record's article id.
    void updateArticleModel(const ArticleModel &model, const QVariant &sectionId);

    // ---- channel: news channels per area. Flags are "1" or "0". ----
    void insertSectionModel(const SectionModel &model, const QVariant &areaId);
    void insertSectionModel(const SectionModel &model, const QString &isSelected,
                            const QVariant &areaId);
    SectionList selectSectionModelOrderbyNumWithAreaId(const QVariant &areaId);
    SectionList selectAllSectionModelByAreaId(const QVariant &areaId);
    SectionList selectSectionModelByIsselected(const QString &isSelected, const QVariant &areaId);
    std::shared_ptr<SectionModel> selectSectionModelBySectionId(const QVariant &sectionId,
                                                                const QVariant &areaId);
    void updateSectionModelBySectionId(const SectionModel &model, const QVariant &areaId);
    // Every row of that section id, in every area.
    void deleteSectionModelBySectionId(const QVariant &sectionId);
    // The rows of that section id in one area only (a channel reload of one area must
    // leave the same channel's rows of the other areas alone).
    void deleteSectionModelBySectionId(const QVariant &sectionId, const QVariant &areaId);
    void deleteAllSectionModelByAreaId(const QVariant &areaId);

    // ---- area: local areas; areaId is the integer key. Flags are "1" or "0". ----
    // Refused (nothing changes) when the id is present already or not an integer.
    void insertAreasModel(const AreasModel &model, const QString &isSelected);
    // In ascending area id.
    AreaList selectAreasModelByIsselected(const QString &isSelected);
    std::shared_ptr<AreasModel> selecteAreaModelByAreaId(const QVariant &areaId);
    std::optional<QString> selectAreaIdByAreaName(const QString &areaName);
    void deleteAllAreaModels();

private:
    DOVDataBase();
    void createDB();
    void createTable();

    using Work = std::function<void(platform::SqliteConnection &)>;
    using RowReader = std::function<void(const platform::SqliteStatement &)>;
    // Runs the work on the one connection inside a transaction; nothing without a queue.
    void inTransaction(const Work &work);
    void inDatabase(const Work &work);
    // One write statement in its own transaction.
    void write(const QString &sql, const QVariantList &values);
    // Steps through a query's rows, handing each to the reader.
    void read(const QString &sql, const QVariantList &values, const RowReader &reader,
              bool inTransactionToo = false);

    ContentList readContents(const QString &sql, const QVariantList &values);
    BookList readBooks(const QString &sql, const QVariantList &values, bool withReadCount);
    ChapterList readChapters(const QString &sql, const QVariantList &values);
    SectionList readSections(const QString &sql, const QVariantList &values);
    AreaList readAreas(const QString &sql, const QVariantList &values);

    QString m_dbPath;
    std::unique_ptr<platform::SqliteConnection> m_dbQueue;
    mutable std::recursive_mutex m_mutex;
};
