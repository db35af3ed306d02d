#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class ArticleModel;
class ImageModel;
class SectionModel;

// The records of the news server's list replies: channels under "result", articles under
// "rows", banners under "result". Addresses are completed with the given base on arrival.
// A reply of another shape (no dictionary, the list missing or not a list) gives no
// records; list elements that are not dictionaries are skipped.
class NewsReply {
public:
    static QList<std::shared_ptr<SectionModel>> sections(const QVariant &reply);
    static QList<std::shared_ptr<ArticleModel>> articles(const QVariant &reply, const QString &base);
    static QList<std::shared_ptr<ImageModel>> banners(const QVariant &reply, const QString &base);
    // The list under a key of a dictionary reply; an empty list for anything else.
    static QVariant listOf(const QVariant &reply, const QString &key);
};
