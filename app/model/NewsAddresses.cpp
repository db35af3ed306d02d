/*
 * Puts the news server's base in front of the address fields of articles and banners, each read,
 * passed through completed() and written back to the same record. thumbnails() instead cuts one
 * comma-joined text into separate addresses. Both leave the choice of what counts as relative to
 * MediaPath::ifRelative.
 */
#include "model/NewsAddresses.h"

#include "model/ArticleModel.h"
#include "model/ImageModel.h"
#include "model/JsonValue.h"
#include "model/MediaPath.h"

QVariant NewsAddresses::completed(const QVariant &value, const QString &base)
{
    if (!JsonValue::isSet(value))
        return value;
    const QString text = JsonValue::text(value);
    // The value itself goes back, so a container, which reads as empty text, is not replaced by a
    // string.
    if (text.isEmpty())
        return value;
    return MediaPath::ifRelative(base, text);
}

void NewsAddresses::completeArticle(ArticleModel &article, const QString &base)
{
    article.setARTICLEPATH(completed(article.ARTICLEPATH(), base));
    article.setJUMPPATH(completed(article.JUMPPATH(), base));
    article.setTHUMBNAILIMAGE(completed(article.THUMBNAILIMAGE(), base));
    article.setIMAGE(completed(article.IMAGE(), base));
}

void NewsAddresses::completeBanner(ImageModel &banner, const QString &base)
{
    banner.setIMAGEPATH(completed(banner.IMAGEPATH(), base));
    banner.setARTICLEPATH(completed(banner.ARTICLEPATH(), base));
    banner.setJUMPPATH(completed(banner.JUMPPATH(), base));
}

QStringList NewsAddresses::thumbnails(const QVariant &value, const QString &base)
{
    QStringList result;
    const QString text = JsonValue::text(value);
    if (text.isEmpty())
        return result;
    const QStringList parts = text.split(QLatin1Char(','));
    // With the base "b/", the text "x.png,y.png" gives "b/x.png" and "b/y.png".
    for (const QString &part : parts)
        result << MediaPath::ifRelative(base, part);
    return result;
}
