/*
 * Turns a reply of the news server into typed records: listOf() takes the list out of the
 * dictionary, BaseModel::createList builds the records, and NewsAddresses completes the addresses
 * of articles and banners. Sections skip that last step. A reply of the wrong shape needs no
 * branch of its own, since listOf() hands on an empty list.
 */
#include "model/NewsReply.h"

#include "model/ArticleModel.h"
#include "model/ImageModel.h"
#include "model/NewsAddresses.h"
#include "model/SectionModel.h"

QVariant NewsReply::listOf(const QVariant &reply, const QString &key)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return QVariantList();
    const QVariant list = reply.toMap().value(key);
    // A missing key yields an invalid QVariant, which fails this type test just as a text or a
    // number does.
    return list.typeId() == QMetaType::QVariantList ? list : QVariant(QVariantList());
}

QList<std::shared_ptr<SectionModel>> NewsReply::sections(const QVariant &reply)
{
    return BaseModel::createList<SectionModel>(listOf(reply, QStringLiteral("result")),
                                               BaseModel::OtherElements::Skipped);
}

QList<std::shared_ptr<ArticleModel>> NewsReply::articles(const QVariant &reply, const QString &base)
{
    auto records = BaseModel::createList<ArticleModel>(listOf(reply, QStringLiteral("rows")),
                                                       BaseModel::OtherElements::Skipped);
    // The loop changes the records in place through their shared pointers, so the list itself
    // stays as built.
    for (const auto &record : records)
        NewsAddresses::completeArticle(*record, base);
    return records;
}

QList<std::shared_ptr<ImageModel>> NewsReply::banners(const QVariant &reply, const QString &base)
{
    auto records = BaseModel::createList<ImageModel>(listOf(reply, QStringLiteral("result")),
                                                     BaseModel::OtherElements::Skipped);
    for (const auto &record : records)
        NewsAddresses::completeBanner(*record, base);
    return records;
}
