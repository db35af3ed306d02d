#pragma once

#include <QString>

// One chapter of an audio book, filled field by field. A null text is an unset field.
class ChapterModel {
public:
    QString chapterCode() const { return m_chapterCode; }
    void setChapterCode(const QString &value) { m_chapterCode = value; }
    QString bookCode() const { return m_bookCode; }
    void setBookCode(const QString &value) { m_bookCode = value; }
    QString chapterName() const { return m_chapterName; }
    void setChapterName(const QString &value) { m_chapterName = value; }
    // Relative to the audio-book server; its last path component names the downloaded file.
    QString audioUrl() const { return m_audioUrl; }
    void setAudioUrl(const QString &value) { m_audioUrl = value; }
    QString chapterContent() const { return m_chapterContent; }
    void setChapterContent(const QString &value) { m_chapterContent = value; }
    qint64 clickNum() const { return m_clickNum; }
    void setClickNum(qint64 value) { m_clickNum = value; }
    qint64 isfree() const { return m_isfree; }
    void setIsfree(qint64 value) { m_isfree = value; }
    // "Y"/"N", from the chapter's database row.
    QString isCollect() const { return m_isCollect; }
    void setIsCollect(const QString &value) { m_isCollect = value; }
    QString isDownload() const { return m_isDownload; }
    void setIsDownload(const QString &value) { m_isDownload = value; }

private:
    QString m_chapterCode;
    QString m_bookCode;
    QString m_chapterName;
    QString m_audioUrl;
    QString m_chapterContent;
    qint64 m_clickNum = 0;
    qint64 m_isfree = 0;
    QString m_isCollect;
    QString m_isDownload;
};
