/*
 * Shows one picture, scaled to fill the whole cell, over a light grey ground.
 */
#include "books/PeopleCell.h"

#include "platform/net/RequestAddress.h"

PeopleCell::PeopleCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    m_imageView = new platform::ImageView(this);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setScaledContents(true);
    m_imageView->setStyleSheet(QStringLiteral("background: #eeeeee;"));
}

void PeopleCell::configCell(const QString &address)
{
    m_imageView->setImageWithURL(platform::RequestAddress::fromText(address));
}

void PeopleCell::resizeEvent(QResizeEvent *event)
{
    platform::CollectionViewCell::resizeEvent(event);
    // No layout manages the picture, so it has to be fitted to the cell again on each resize.
    m_imageView->setGeometry(rect());
}
