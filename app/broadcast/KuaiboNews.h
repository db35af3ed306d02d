#pragma once

#include <QVariant>
#include <QVariantMap>
#include <memory>

// One pushed news item of the quick-broadcast pages. A plain record filled key by key from
// a reply object: the eleven text and time values stay as the JSON parser made them (a
// missing key leaves the value unset), the three counts are integer values (a number or
// a numeric text; missing gives 0).
class KuaiboNews {
public:
    KuaiboNews() = default;

    // The mapping of one reply object; anything but an object gives an empty record.
    static std::shared_ptr<KuaiboNews> fromReply(const QVariant &object);

    QVariant inscribe() const { return m_inscribe; }
    void setInscribe(const QVariant &v) { m_inscribe = v; }
    QVariant thumbnailUrl() const { return m_thumbnailUrl; }
    void setThumbnailUrl(const QVariant &v) { m_thumbnailUrl = v; }
    QVariant filterImgUrl() const { return m_filterImgUrl; }
    void setFilterImgUrl(const QVariant &v) { m_filterImgUrl = v; }
    QVariant htmlUrl() const { return m_htmlUrl; }
    void setHtmlUrl(const QVariant &v) { m_htmlUrl = v; }
    QVariant publishTime() const { return m_publishTime; }
    void setPublishTime(const QVariant &v) { m_publishTime = v; }
    QVariant author() const { return m_author; }
    void setAuthor(const QVariant &v) { m_author = v; }
    QVariant newsCategoryCode() const { return m_newsCategoryCode; }
    void setNewsCategoryCode(const QVariant &v) { m_newsCategoryCode = v; }
    QVariant newsSummary() const { return m_newsSummary; }
    void setNewsSummary(const QVariant &v) { m_newsSummary = v; }
    QVariant newsTitle() const { return m_newsTitle; }
    void setNewsTitle(const QVariant &v) { m_newsTitle = v; }
    QVariant newsCode() const { return m_newsCode; }
    void setNewsCode(const QVariant &v) { m_newsCode = v; }
    QVariant categoryName() const { return m_categoryName; }
    void setCategoryName(const QVariant &v) { m_categoryName = v; }
    qint64 clickCount() const { return m_clickCount; }
    void setClickCount(qint64 v) { m_clickCount = v; }
    qint64 praiseCount() const { return m_praiseCount; }
    void setPraiseCount(qint64 v) { m_praiseCount = v; }
    qint64 examine() const { return m_examine; }
    void setExamine(qint64 v) { m_examine = v; }

private:
    QVariant m_inscribe;
    QVariant m_thumbnailUrl;
    QVariant m_filterImgUrl;
    QVariant m_htmlUrl;
    QVariant m_publishTime;
    QVariant m_author;
    QVariant m_newsCategoryCode;
    QVariant m_newsSummary;
    QVariant m_newsTitle;
    QVariant m_newsCode;
    QVariant m_categoryName;
    qint64 m_clickCount = 0;
    qint64 m_praiseCount = 0;
    qint64 m_examine = 0;
};

using KuaiboNewsList = QList<std::shared_ptr<KuaiboNews>>;
