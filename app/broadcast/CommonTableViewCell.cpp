/*
 * Shows a quick broadcast or a news item in the same set of labels, placed by hand beside the
 * picture.
 */
#include "broadcast/CommonTableViewCell.h"

#include <QLabel>

CommonTableViewCell::CommonTableViewCell(QWidget *parent) : platform::TableViewCell(reuseIdentifier(), parent)
{
    setBackgroundColor(Qt::transparent);
    m.create(contentView(), 15);
}

void CommonTableViewCell::setKbModel(const std::shared_ptr<KuaiBoMessageModel> &model)
{
    m_kbModel = model;
    if (model)
        m.fill(*model);
}

// Writes to the same labels as setKbModel, so the last non-null item set is the one on show.
// Neither setter clears the other's pointer.
void CommonTableViewCell::setKbNews(const std::shared_ptr<KuaiboNews> &news)
{
    m_kbNews = news;
    if (news)
        m.fill(*news);
}

void CommonTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    m.myImageView->setGeometry(10, 10, 90, 70);
    m.titleLabel->setGeometry(110, 8, w - 120, 22);
    m.contentLabel->setGeometry(110, 30, w - 120, 36);
    m.timeLabel->setGeometry(110, 68, 66, 16);
    m.fromLabel->setGeometry(178, 68, w - 188, 16);
}
