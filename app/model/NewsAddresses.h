#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class ArticleModel;
class ImageModel;

// Completion of the news server's relative addresses when a reply arrives: each address
// that is not empty and does not begin with "http" gets the news server's base in front.
// THUMBNAILIMAGE is completed as one text (its further addresses are completed by the
// cells that show them). Values of the wrong kind (numbers, containers) are left as they
// are unless they read as text.
class NewsAddresses {
public:
    static void completeArticle(ArticleModel &article, const QString &base);
    static void completeBanner(ImageModel &banner, const QString &base);
    // A text field completed in place; an unset field (absent or null) stays unset.
    static QVariant completed(const QVariant &value, const QString &base);
    // The addresses of a THUMBNAILIMAGE text, split at ",", each completed.
    static QStringList thumbnails(const QVariant &value, const QString &base);
};
