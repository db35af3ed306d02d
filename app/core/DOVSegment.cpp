/*
 * Builds a row of equal parts, each a picture with a centred label inside it, and maps a mouse
 * release to one of them. The highlighted look is stored per picture as a property, while
 * m_selectedIndex holds the selection. A release moves the highlight first and then the index,
 * which sends the signal.
 */
#include "core/DOVSegment.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"

#include <QLabel>
#include <QMouseEvent>

DOVSegment::DOVSegment(const QRect &frame, const QStringList &items, QWidget *parent)
    : QWidget(parent), m_items(items)
{
    setGeometry(frame);
    m_imageViews.reserve(items.size());
    m_labels.reserve(items.size());
    m_selectedIndex = 0;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    _initViews();
}

void DOVSegment::_initViews()
{
    if (m_items.isEmpty())
        return;
    // Kept as a double so that rounding does not add up along the row. With width 320 and three
    // items it is 106.67, and part 1 starts at int(116.67) = 116 with a width of 86.
    m_itemWidth = double(width()) / m_items.size();
    for (int i = 0; i < m_items.size(); ++i) {
        auto *image = new QLabel(this);
        image->setScaledContents(true);
        image->setGeometry(int(i * m_itemWidth + 10), 0, int(m_itemWidth - 20), height());
        m_imageViews.append(image);
        auto *label = new QLabel(m_items[i], image);
        label->setGeometry(image->rect());
        label->setAlignment(Qt::AlignCenter);
        QFont f = platform::Fonts::system(15);
        label->setFont(f);
        m_labels.append(label);
        setHighlighted(i, i == 0);
    }
}

bool DOVSegment::isHighlighted(int index) const
{
    return index >= 0 && index < m_imageViews.size() && m_imageViews[index]->property("highlighted").toBool();
}

void DOVSegment::setHighlighted(int index, bool on)
{
    // Out-of-range indexes are ignored, so callers may pass an old selection without checking it.
    if (index < 0 || index >= m_imageViews.size())
        return;
    QLabel *image = m_imageViews[index];
    image->setProperty("highlighted", on);
    image->setPixmap(platform::Images::named(on ? QStringLiteral("helight.png") : QStringLiteral("normal.png")));
    QPalette pal = m_labels[index]->palette();
    pal.setColor(QPalette::WindowText, on ? Qt::black : Qt::gray);
    m_labels[index]->setPalette(pal);
}

void DOVSegment::setSelectedIndex(int index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    update();
    emit valueChanged();
}

void DOVSegment::mouseReleaseEvent(QMouseEvent *event)
{
    // The width stays 0 when there are no items, and this return avoids dividing by it.
    if (m_itemWidth <= 0)
        return;
    const double x = event->position().x();
    // Casting truncates towards zero, so x = -5 would count as part 0 without the explicit -1. A
    // release at the far right edge gives the item count and is rejected below.
    const int index = x < 0 ? -1 : int(x / m_itemWidth);
    if (index < 0 || index >= m_imageViews.size())
        return;
    // Clearing comes before setting, so releasing on the part already selected leaves it
    // highlighted, and setSelectedIndex then sends no signal.
    setHighlighted(m_selectedIndex, false);
    setHighlighted(index, true);
    setSelectedIndex(index);
}
