/*
 * Shows an article with up to three pictures in a row between its title and the line with comment
 * count and time. The views are created once and the picture views are found again by tag;
 * setModel keeps the record and runs layoutSubviews, which fills, reloads or hides them. Title and
 * time are formatted by ArticleNewsCell, so both kinds of row look alike.
 */
#include "news/ImageNewsCell.h"

#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "model/NewsAddresses.h"
#include "news/ArticleNewsCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Images.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>

ImageNewsCell::ImageNewsCell(QWidget *parent) : platform::TableViewCell(QStringLiteral("ImageCellId"), parent)
{
    QWidget *content = contentView();
    auto label = [content](const char *name, int px) {
        auto *l = new platform::Label(content); // one line each, ended with an ellipsis when long
        l->setObjectName(QString::fromLatin1(name));
        QFont f;
        f.setPixelSize(px);
        l->setFont(f);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    m_titleLabel = label("titleLabel", 15);
    m_titleLabel->setGeometry(10, 5, 300, 20);
    for (int i = 0; i < 3; ++i) {
        auto *picture = new platform::ImageView(content);
        picture->setObjectName(QStringLiteral("picture%1").arg(2012 + i));
        picture->setScaledContents(true);
        // The pictures start at x = 10, 112 and 214, 6 apart, and the last one ends at 310, level
        // with the title.
        picture->setGeometry(10 + i * 102, 28, 96, 72);
        platform::ViewTag::setTag(picture, 2012 + i);
    }
    m_commentCountLabel = label("commentCountLabel", 10);
    m_commentCountLabel->setGeometry(10, 103, 100, 15);
    m_timeLabel = label("timeLabel", 10);
    m_commentCountLabel->setStyleSheet(QStringLiteral("color: gray;"));
    m_timeLabel->setStyleSheet(QStringLiteral("color: gray;"));
}

platform::ImageView *ImageNewsCell::pictureView(int index) const
{
    // The base 2012 must match the tags set in the constructor. A tag that is not found, or
    // belongs to another kind of view, gives null, which layoutSubviews skips.
    return qobject_cast<platform::ImageView *>(platform::ViewTag::viewWithTag(contentView(), 2012 + index));
}

void ImageNewsCell::setModel(const std::shared_ptr<ArticleModel> &model)
{
    m_model = model;
    layoutSubviews();
}

void ImageNewsCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    if (!m_model)
        return;
    ArticleNewsCell::showTitle(m_titleLabel, *m_model);
    const QStringList addresses = NewsAddresses::thumbnails(m_model->THUMBNAILIMAGE(), ServerConfig::CMSBaseURL());
    for (int i = 0; i < 3; ++i) {
        platform::ImageView *picture = pictureView(i);
        if (!picture)
            continue;
        // With two addresses the first two views are shown and the third is hidden; addresses
        // beyond the third are not used.
        if (i < addresses.size()) {
            // Layouts repeat, so a picture is requested again only when its address changed or the
            // view has none yet.
            if (picture->imageURL() != QUrl(addresses[i]) || picture->image().isNull())
                picture->setImageWithURL(QUrl(addresses[i]), platform::Images::named(QStringLiteral("emptyicon.png")));
            picture->show();
        } else {
            // Clears address and picture, so a cell given a new record keeps nothing of the old
            // one and a later address counts as changed.
            picture->setImageWithURL(QUrl(), QPixmap());
            picture->hide();
        }
    }
    m_commentCountLabel->setText(QStringLiteral("评论:%1").arg(JsonValue::text(m_model->COMMENTARYCOUNT())));
    m_timeLabel->setText(ArticleNewsCell::timeText(m_model->CREATETIME()));
    // Set here and not in the constructor because it depends on the row's present width; y = 103
    // lies just below the pictures, which end at 28 + 72 = 100.
    m_timeLabel->setGeometry(contentView()->width() - 90, 103, 80, 15);
}
