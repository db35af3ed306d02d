/*
 * Shows a quick broadcast in a large row: the shared parts are created once, filled from the model
 * and placed by hand.
 */
#include "broadcast/BigTableViewCell.h"

#include <QLabel>

BigTableViewCell::BigTableViewCell(QWidget *parent) : platform::TableViewCell(reuseIdentifier(), parent)
{
    setBackgroundColor(Qt::transparent);
    m.create(contentView(), 15);
}

void BigTableViewCell::setKbModel(const std::shared_ptr<KuaiBoMessageModel> &model)
{
    m_kbModel = model;
    // A null model is stored, but the labels keep their earlier content.
    if (model)
        m.fill(*model);
}

void BigTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    m.myImageView->setGeometry(10, 10, 80, 80);
    m.titleLabel->setGeometry(100, 8, w - 110, 22);
    m.contentLabel->setGeometry(100, 32, w - 110, 40);
    m.timeLabel->setGeometry(100, 76, 66, 16);
    // The width leaves 10 at the right edge: 168 + (w - 178) = w - 10.
    m.fromLabel->setGeometry(168, 76, w - 178, 16);
}
