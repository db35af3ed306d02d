/*
 * Makes the title, summary, picture, date and source views of a list cell and writes a record into
 * them. create() has to run before either fill(), since the label pointers are used without a
 * check. Geometry is left to the cell that owns the parts. Values pass through JsonValue or
 * NewsDate on their way to the labels, as the records keep them as raw JSON values.
 */
#include "broadcast/NewsCellParts.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include "broadcast/KuaiBoMessageModel.h"
#include "broadcast/KuaiboNews.h"
#include "broadcast/NewsDate.h"
#include "broadcast/NewsPicture.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"

#include <QLabel>

namespace {

QLabel *cellLabel(QWidget *parent, const char *name, int pixelSize, const char *color)
{
    // Titles and summaries of any length end with an ellipsis where their room ends.
    return platform::Label::make(parent, name, platform::Fonts::system(pixelSize), color);
}

QString pictureAddress(const QVariant &thumbnailUrl)
{
    // The two parts are joined as they stand; no slash is put between them.
    return ServerConfig::OABaseURL() + JsonValue::text(thumbnailUrl);
}

} // namespace

void NewsCellParts::create(QWidget *content, int titleSize)
{
    titleLabel = cellLabel(content, "titleLabel", titleSize, "black");
    // The bold font starts from the label's own, so that its family and size stay.
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    contentLabel = cellLabel(content, "contentLabel", 13, "rgb(100, 100, 100)");
    contentLabel->setWordWrap(true);
    contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    myImageView = NewsPicture::create(content);
    timeLabel = cellLabel(content, "timeLabel", 11, "rgb(150, 150, 150)");
    fromLabel = cellLabel(content, "fromLabel", 11, "rgb(150, 150, 150)");
    fromLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void NewsCellParts::fill(const KuaiBoMessageModel &model)
{
    titleLabel->setText(JsonValue::text(model.fileTitle()));
    contentLabel->setText(JsonValue::text(model.fileContent()));
    NewsPicture::load(myImageView, pictureAddress(model.thumbnailUrl()));
    timeLabel->setText(NewsDate::dayText(model.createTime()));
    fromLabel->setText(QStringLiteral("来自：%1").arg(JsonValue::text(model.inscribe())));
}

void NewsCellParts::fill(const KuaiboNews &news)
{
    titleLabel->setText(JsonValue::text(news.newsTitle()));
    // Set at each fill, black included: a reused cell whose last item had examine 2 would
    // otherwise keep its red title.
    const QColor colour = news.examine() == 2 ? examineRed() : QColor(Qt::black);
    titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    // Keeps the colour readable from outside without parsing the style sheet.
    titleLabel->setProperty("titleColor", colour);
    contentLabel->setText(JsonValue::text(news.newsSummary()));
    NewsPicture::load(myImageView, pictureAddress(news.thumbnailUrl()));
    timeLabel->setText(NewsDate::dayText(news.publishTime()));
    // create() makes the source label for both kinds of record; a news item does not use it.
    fromLabel->setHidden(true);
}
