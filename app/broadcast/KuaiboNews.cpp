/*
 * Turns one reply object into a news record. Each text or time key found in the map has its value
 * passed on untouched through the matching setter, so a missing key leaves its field as it was
 * made. The three counts go through JsonValue::intValue() instead and are set whether or not their
 * key is there.
 */
#include "broadcast/KuaiboNews.h"

#include "model/JsonValue.h"

std::shared_ptr<KuaiboNews> KuaiboNews::fromReply(const QVariant &object)
{
    auto news = std::make_shared<KuaiboNews>();
    // The caller gets an empty record rather than null, so LookMoreTableViewController can append
    // the result unchecked and keep one row for each item of the reply.
    if (object.metaType().id() != QMetaType::QVariantMap)
        return news;
    const QVariantMap dic = object.toMap();
    // Set one by one, in the order of the record's fields.
    if (dic.contains("inscribe"))
        news->setInscribe(dic.value("inscribe"));
    if (dic.contains("thumbnailUrl"))
        news->setThumbnailUrl(dic.value("thumbnailUrl"));
    if (dic.contains("filterImgUrl"))
        news->setFilterImgUrl(dic.value("filterImgUrl"));
    if (dic.contains("htmlUrl"))
        news->setHtmlUrl(dic.value("htmlUrl"));
    if (dic.contains("publishTime"))
        news->setPublishTime(dic.value("publishTime"));
    if (dic.contains("author"))
        news->setAuthor(dic.value("author"));
    if (dic.contains("newsCategoryCode"))
        news->setNewsCategoryCode(dic.value("newsCategoryCode"));
    if (dic.contains("newsSummary"))
        news->setNewsSummary(dic.value("newsSummary"));
    if (dic.contains("newsTitle"))
        news->setNewsTitle(dic.value("newsTitle"));
    if (dic.contains("newsCode"))
        news->setNewsCode(dic.value("newsCode"));
    if (dic.contains("categoryName"))
        news->setCategoryName(dic.value("categoryName"));
    news->setClickCount(JsonValue::intValue(dic.value("clickCount")));
    news->setPraiseCount(JsonValue::intValue(dic.value("praiseCount")));
    news->setExamine(JsonValue::intValue(dic.value("examine")));
    return news;
}
