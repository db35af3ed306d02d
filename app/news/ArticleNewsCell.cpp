/*
 * Shows one ArticleModel as a table row. The constructor creates the child views once; setModel
 * keeps the record and runs layoutSubviews, which sets texts, positions and picture from it again,
 * so the same cell can take one record after another. The static helpers need no cell, and the
 * picture-set row calls showTitle and timeText for the same look.
 */
#include "news/ArticleNewsCell.h"

#include "Tool/ToolClass.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "model/NewsAddresses.h"
#include "model/NewsTitle.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Images.h"

#include <QDateTime>
#include <QLabel>

ArticleNewsCell::ArticleNewsCell(QWidget *parent) : platform::TableViewCell(QStringLiteral("ArticleCellId"), parent)
{
    QWidget *content = contentView();
    m_newsImageView = new platform::ImageView(content);
    m_newsImageView->setObjectName(QStringLiteral("newsImageView"));
    m_newsImageView->setGeometry(10, 8, 72, 65);
    m_newsImageView->setScaledContents(true);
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
    m_contentLabel = label("contentLabel", 12);
    m_contentLabel->setStyleSheet(QStringLiteral("color: gray;"));
    m_commentCountLabel = label("commentCountLabel", 10);
    m_timeLabel = label("timeLabel", 10);
    m_commentCountLabel->setStyleSheet(QStringLiteral("color: gray;"));
    m_timeLabel->setStyleSheet(QStringLiteral("color: gray;"));
}

void ArticleNewsCell::setModel(const std::shared_ptr<ArticleModel> &model)
{
    m_model = model;
    // Called directly, so the labels already show the new record when setModel returns.
    layoutSubviews();
}

QString ArticleNewsCell::introductionText(const QVariant &introduction)
{
    QString text = JsonValue::text(introduction);
    if (text.startsWith(QLatin1String("  ")))
        text = text.mid(2);
    qsizetype from = 0;
    qsizetype to = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // For three spaces, "a" and a tab, two spaces are already cut, leaving a space, "a" and a tab:
    // from stops at 1, to at 2, and the result is "a". Text of blanks alone ends with from equal
    // to to and gives an empty string. Line breaks are not trimmed.
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QString ArticleNewsCell::timeText(const QVariant &milliseconds)
{
    return ToolClass::formateDateStringWithMInterval(JsonValue::intValue(milliseconds), QStringLiteral("MM-dd HH:mm"));
}

void ArticleNewsCell::showTitle(QLabel *label, const ArticleModel &model)
{
    label->setText(NewsTitle::shown(model.TITLEKEY(), model.CUSTOMTITLEKEY(), model.ARTICLENAME()));
    // color.name() has the form #rrggbb, so an alpha value in the colour does not reach the style
    // sheet.
    const QColor color = ToolClass::hexStringToColor(JsonValue::text(model.TITLECOLOR()));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void ArticleNewsCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // A layout can run before the first setModel, when there is no record to read.
    if (!m_model)
        return;
    // An empty THUMBNAILIMAGE counts as present; a missing or null one does not.
    const bool hasPicture = JsonValue::isSet(m_model->THUMBNAILIMAGE());
    // The picture ends at 10 + 72 = 82, so the text beside it starts at 89; without a picture it
    // starts at 10 and gets the wider 300.
    const int x = hasPicture ? 89 : 10;
    const int w = hasPicture ? 222 : 300;
    m_titleLabel->setGeometry(x, 8, w, 20);
    m_contentLabel->setGeometry(x, 32, w, 20);
    m_newsImageView->setVisible(hasPicture);
    if (hasPicture) {
        const QStringList addresses = NewsAddresses::thumbnails(m_model->THUMBNAILIMAGE(), ServerConfig::CMSBaseURL());
        const QString first = addresses.value(0);
        // Layouts repeat, so a picture whose address is unchanged is not set again. An empty
        // address, as value(0) gives for an empty list, is set each time with the placeholder.
        if (m_newsImageView->imageURL() != QUrl(first) || first.isEmpty())
            m_newsImageView->setImageWithURL(QUrl(first), platform::Images::named(QStringLiteral("emptyicon.png")));
    }
    showTitle(m_titleLabel, *m_model);
    m_contentLabel->setText(introductionText(m_model->INTRODUCTION()));
    m_commentCountLabel->setText(QStringLiteral("评论:%1").arg(JsonValue::text(m_model->COMMENTARYCOUNT())));
    m_commentCountLabel->setGeometry(x, 58, 100, 15);
    m_timeLabel->setText(timeText(m_model->CREATETIME()));
    // Keeps 10 free at the right: in a row 320 wide the label runs from 230 to 310.
    m_timeLabel->setGeometry(contentView()->width() - 90, 58, 80, 15);
}
