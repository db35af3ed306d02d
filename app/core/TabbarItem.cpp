/*
 * Draws a tab button from two child labels, with a third for the badge, and reports a tap through
 * clicked. It does not select itself: the owner answers the signal by calling setIsSelected, which
 * picks the icon and title colour from the stored pairs. Some setters only store and others show
 * their value at once, so setIsSelected comes after the images and colours are set.
 */
#include "core/TabbarItem.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/TextMetrics.h"

#include <QLabel>
#include <QMouseEvent>

TabbarItem::TabbarItem(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    initSubViews();
}

void TabbarItem::initSubViews()
{
    m_imageView = new QLabel(this);
    m_imageView->setGeometry((width() - 24) / 2, 7, 24, 24);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setGeometry(0, 34, width(), 12);
    QFont f = platform::Fonts::system(10);
    f.setBold(true);
    m_titleLabel->setFont(f);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // The title stays invisible until setUnSelectTitleColor or setIsSelected gives it a colour.
    setTitleColor(Qt::transparent);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void TabbarItem::setTitleColor(const QColor &c)
{
    QPalette pal = m_titleLabel->palette();
    pal.setColor(QPalette::WindowText, c);
    m_titleLabel->setPalette(pal);
}

void TabbarItem::setImage(const QPixmap &image)
{
    m_image = image;
    // The plain icon is shown at once, even on a selected item; setIsSelected(true) brings the
    // selected one back.
    m_imageView->setPixmap(image.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    update();
}

void TabbarItem::setSelectedImage(const QPixmap &image)
{
    // Only stored: the icon on screen changes at the next setIsSelected.
    m_selectedImage = image;
    update();
}

void TabbarItem::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

void TabbarItem::setUnSelectTitleColor(const QColor &c)
{
    m_unSelectColor = c;
    setTitleColor(c);
}

void TabbarItem::setIsSelected(bool selected)
{
    m_isSelected = selected;
    const QPixmap &pm = selected ? m_selectedImage : m_image;
    // A missing picture clears the icon, as a null pixmap cannot be scaled.
    m_imageView->setPixmap(pm.isNull() ? QPixmap() : pm.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    setTitleColor(selected ? m_selectColor : m_unSelectColor);
}

void TabbarItem::setBadgeValue(const QString &value)
{
    m_badgeValue = value;
    // The badge follows its value at once; a badge not made yet is made for a value to show.
    if (m_bdgeLabel || !value.isNull())
        keepBadge();
}

void TabbarItem::keepBadge()
{
    const QFont f = badgeFont();
    if (!m_bdgeLabel) {
        // Its looks are set once: a style sheet or font set again asks for another paint.
        m_bdgeLabel = new QLabel(this);
        m_bdgeLabel->setObjectName(QStringLiteral("bdgeLabel"));
        m_bdgeLabel->setGeometry(65, 5, 18, 18);
        m_bdgeLabel->setFont(f);
        m_bdgeLabel->setAlignment(Qt::AlignCenter);
        m_bdgeLabel->setStyleSheet(QStringLiteral("QLabel{background:red;color:white;border-radius:9px;}"));
    }
    // Null, not empty, is what hides the badge: an empty text that is not null still shows one.
    if (m_badgeValue.isNull()) {
        m_bdgeLabel->hide();
        return;
    }
    // The badge grows with its text, 5 points to spare at each side: a text 14 wide gives a badge
    // of 24.
    const int w = platform::TextMetrics::size(m_badgeValue, f, QSize(1000, 11), true).width();
    m_bdgeLabel->resize(w + 10, 18);
    m_bdgeLabel->setText(m_badgeValue);
    m_bdgeLabel->show();
    // Keeps the badge above the icon and title, which it may overlap.
    m_bdgeLabel->raise();
}

QFont TabbarItem::badgeFont()
{
    QFont f = platform::Fonts::system(11);
    f.setBold(false);
    return f;
}

void TabbarItem::paintEvent(QPaintEvent *)
{
    // The badge is made at the first drawing; after that it changes only with its value,
    // never while painting.
    if (!m_bdgeLabel)
        keepBadge();
}

void TabbarItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the item's bounds gives no click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
