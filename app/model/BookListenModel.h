/*
 * Carries one audio book as a plain record: the setters store what they are given without
 * checking, and the getters return copies, except for the chapter list, which is handed out by
 * reference. The parsers in BookReplies create it behind a shared pointer and fill only what their
 * kind of reply holds, so a list row has no chapters, while a detail has no category, click count
 * or search count. Code that reads a field therefore has to allow for null text or 0.
 */
#pragma once

#include "model/ChapterModel.h"

#include <QList>
#include <QString>
#include <memory>

// One audio book with its chapters and local flags, filled field by field. A null text is
// an unset field; integers start at 0.
class BookListenModel {
public:
    QString bookCode() const { return m_bookCode; }
    void setBookCode(const QString &value) { m_bookCode = value; }
    QString bookName() const { return m_bookName; }
    void setBookName(const QString &value) { m_bookName = value; }
    QString author() const { return m_author; }
    void setAuthor(const QString &value) { m_author = value; }
    // Filled from the home lists and the detail; a paged list leaves it null, as it does
    // publishTime.
    QString bookNum() const { return m_bookNum; }
    void setBookNum(const QString &value) { m_bookNum = value; }
    QString categoryCode() const { return m_categoryCode; }
    void setCategoryCode(const QString &value) { m_categoryCode = value; }
    QString categoryName() const { return m_categoryName; }
    void setCategoryName(const QString &value) { m_categoryName = value; }
    // Cover path relative to the audio-book server.
    QString imgUrl() const { return m_imgUrl; }
    void setImgUrl(const QString &value) { m_imgUrl = value; }
    // Of the BookReplies parsers only the home list fills this; bannerAddress() there joins it to
    // the server's base.
    QString pollingImgUrl() const { return m_pollingImgUrl; }
    void setPollingImgUrl(const QString &value) { m_pollingImgUrl = value; }
    QString introduction() const { return m_introduction; }
    void setIntroduction(const QString &value) { m_introduction = value; }
    QString publishTime() const { return m_publishTime; }
    void setPublishTime(const QString &value) { m_publishTime = value; }
    QString publisher() const { return m_publisher; }
    void setPublisher(const QString &value) { m_publisher = value; }
    // The number the reply states, not the size of chaptersArray(): a list row can say 20 here and
    // hold no chapters.
    qint64 chapterCount() const { return m_chapterCount; }
    void setChapterCount(qint64 value) { m_chapterCount = value; }
    qint64 clickNum() const { return m_clickNum; }
    void setClickNum(qint64 value) { m_clickNum = value; }
    qint64 discount() const { return m_discount; }
    void setDiscount(qint64 value) { m_discount = value; }
    qint64 integral() const { return m_integral; }
    void setIntegral(qint64 value) { m_integral = value; }
    qint64 searchNum() const { return m_searchNum; }
    void setSearchNum(qint64 value) { m_searchNum = value; }
    // The finished flag as the server sends it (kept in the isEnd column).
    qint64 isSend() const { return m_isSend; }
    void setIsSend(qint64 value) { m_isSend = value; }
    // Lets a caller append in place, as BookReplies::detail() does; the reference is valid only
    // while this book lives.
    QList<std::shared_ptr<ChapterModel>> &chaptersArray() { return m_chaptersArray; }
    const QList<std::shared_ptr<ChapterModel>> &chaptersArray() const { return m_chaptersArray; }
    // Copies the list but not the chapters: both lists then point to the same records, so a change
    // to a chapter shows in both.
    void setChaptersArray(const QList<std::shared_ptr<ChapterModel>> &value)
    {
        m_chaptersArray = value;
    }
    QString collectionCode() const { return m_collectionCode; }
    void setCollectionCode(const QString &value) { m_collectionCode = value; }
    // "Y"/"N", from the book's database row.
    QString isCollect() const { return m_isCollect; }
    void setIsCollect(const QString &value) { m_isCollect = value; }
    // The chapter last opened, counted from 1; set by the reading-history read only.
    qint64 readCount() const { return m_readCount; }
    void setReadCount(qint64 value) { m_readCount = value; }

private:
    QString m_bookCode;
    QString m_bookName;
    QString m_author;
    QString m_bookNum;
    QString m_categoryCode;
    QString m_categoryName;
    QString m_imgUrl;
    QString m_pollingImgUrl;
    QString m_introduction;
    QString m_publishTime;
    QString m_publisher;
    qint64 m_chapterCount = 0;
    qint64 m_clickNum = 0;
    qint64 m_discount = 0;
    qint64 m_integral = 0;
    qint64 m_searchNum = 0;
    qint64 m_isSend = 0;
    QList<std::shared_ptr<ChapterModel>> m_chaptersArray;
    QString m_collectionCode;
    QString m_isCollect;
    // 0 stands for no chapter recorded, since the count starts at 1.
    qint64 m_readCount = 0;
};
