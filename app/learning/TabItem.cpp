/*
 * Shows its picture through a child label; paintEvent is empty but has to exist, because
 * QAbstractButton declares it pure virtual.
 */
#include "learning/TabItem.h"

#include "platform/ui/Images.h"

#include <QLabel>

TabItem::TabItem(const QRect &frame, const QString &imageName, QWidget *parent)
    : QAbstractButton(parent), m_imageView(new QLabel(this))
{
    setGeometry(frame);
    m_imageView->setAlignment(Qt::AlignCenter);
    if (!imageName.isEmpty())
        m_imageView->setPixmap(platform::Images::named(imageName));
    else
        m_imageView->hide();
    // Presses on the picture must reach the button beneath the label.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
}

void TabItem::resizeEvent(QResizeEvent *) { m_imageView->setGeometry((width() - 19) / 2, 7, 19, 20); }

void TabItem::paintEvent(QPaintEvent *) {}
