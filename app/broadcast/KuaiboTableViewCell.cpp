/*
 * Places the parts of the wide-picture news row and leaves making and filling them to
 * NewsCellParts.
 */
#include "broadcast/KuaiboTableViewCell.h"

#include <QLabel>

KuaiboTableViewCell::KuaiboTableViewCell(QWidget *parent) : platform::TableViewCell(reuseIdentifier(), parent)
{
    setBackgroundColor(Qt::transparent);
    m.create(contentView(), 16);
}

void KuaiboTableViewCell::setKbNews(const std::shared_ptr<KuaiboNews> &news)
{
    m_kbNews = news;
    if (news)
        m.fill(*news);
}

void KuaiboTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // Ten points stay free on both sides: a content width of 320 gives a picture 300 wide.
    const int w = contentView()->width();
    m.myImageView->setGeometry(10, 10, w - 20, 150);
    m.titleLabel->setGeometry(10, 166, w - 20, 22);
    m.contentLabel->setGeometry(10, 190, w - 20, 32);
    m.timeLabel->setGeometry(10, 222, 66, 16);
    m.fromLabel->setGeometry(78, 222, w - 88, 16);
}
