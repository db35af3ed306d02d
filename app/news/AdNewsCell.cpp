/*
 * Shows an article's picture in one image view that is placed by hand. setModel() stores the
 * article and lays out at once; layoutSubviews() then derives the height from the cached picture
 * and asks for the image. While no model is set, layout stops after the base class's part.
 */
#include "news/AdNewsCell.h"

#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "model/MediaPath.h"
#include "model/NewsKind.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

AdNewsCell::AdNewsCell(QWidget *parent) : platform::TableViewCell(QStringLiteral("AdCellId"), parent)
{
    m_adImageView = new platform::ImageView(contentView());
    m_adImageView->setObjectName(QStringLiteral("adImageView"));
    m_adImageView->setScaledContents(true);
    // A tap on the picture still selects the row.
    m_adImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString AdNewsCell::address(const ArticleModel &model)
{
    return MediaPath::ifRelative(ServerConfig::CMSBaseURL(), model.IMAGE());
}

void AdNewsCell::setModel(const std::shared_ptr<ArticleModel> &model)
{
    m_model = model;
    layoutSubviews();
}

void AdNewsCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    if (!m_model)
        return;
    const QUrl url(address(*m_model));
    // The picture's size comes from the image cache; until it is there the view is 100 high.
    const QImage known = url.isEmpty() ? QImage() : platform::ImageCache::sharedCache().cachedImage(url);
    // A null QImage is 0 by 0 and gives 100; a 600 by 450 picture gives 225.
    const double h = NewsKind::adPictureHeight(known.width(), known.height());
    m_adImageView->setGeometry(10, 10, 300, int(h));
    // Repeated layouts with the same address and a loaded picture start no new request.
    if (m_adImageView->imageURL() != url || m_adImageView->image().isNull())
        m_adImageView->setImageWithURL(url, platform::Images::named(QStringLiteral("emptyicon.png")));
}
