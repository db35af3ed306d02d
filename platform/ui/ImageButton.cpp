/*
 * Paints a button in three layers: the background stretched to the widget, the centred title, then
 * a shade while pressed. The setters load pictures by name and ask for a repaint; painting picks
 * picture and colour from the selected flag.
 */
#include "platform/ui/ImageButton.h"

#include "platform/ui/Images.h"

#include <QPainter>

namespace platform {

ImageButton::ImageButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ImageButton::setBackgroundImage(const QString &name)
{
    m_normalName = name;
    m_normal = Images::named(name);
    update();
}

void ImageButton::setSelectedBackgroundImage(const QString &name)
{
    m_selectedName = name;
    m_selectedImage = Images::named(name);
    update();
}

QString ImageButton::currentBackgroundImageName() const
{
    return m_selected && !m_selectedName.isEmpty() ? m_selectedName : m_normalName;
}

void ImageButton::setTitleColor(const QColor &normal, const QColor &selected)
{
    m_normalColor = normal;
    m_selectedColor = selected;
    update();
}

void ImageButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Tests the loaded picture, not its name, so a selected picture that is unset or failed to
    // load leaves the normal one showing.
    const QPixmap &background = m_selected && !m_selectedImage.isNull() ? m_selectedImage : m_normal;
    if (!background.isNull())
        p.drawPixmap(rect(), background);
    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(currentTitleColor());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    // Black at alpha 40 of 255 darkens picture and title alike by about 16%.
    if (isDown())
        p.fillRect(rect(), QColor(0, 0, 0, 40));
}

} // namespace platform
