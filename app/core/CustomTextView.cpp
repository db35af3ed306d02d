/*
 * Draws a placeholder over an empty text view. Text changes set one flag and repaint the viewport,
 * and paintEvent reads that flag to decide whether to draw.
 */
#include "core/CustomTextView.h"

#include <QPainter>

CustomTextView::CustomTextView(const QRect &frame, QWidget *parent) : QTextEdit(parent)
{
    setGeometry(frame);
    setting();
}

void CustomTextView::setting()
{
    // Only this view's own text changes concern it.
    connect(this, &QTextEdit::textChanged, this, &CustomTextView::textDidChange);
    m_placeholderColor = QColor::fromRgbF(200 / 255.0, 200 / 255.0, 200 / 255.0, 1.0);
}

void CustomTextView::setPlaceholder(const QString &text)
{
    m_placeholder = text;
    viewport()->update();
}

void CustomTextView::setPlaceholderColor(const QColor &c)
{
    m_placeholderColor = c;
    viewport()->update();
}

// Hides QTextEdit's own setText, so the string is taken as plain text and markup in it is shown
// literally.
void CustomTextView::setText(const QString &text)
{
    QTextEdit::setPlainText(text);
    m_hidePlaceholder = !text.isEmpty();
    viewport()->update();
}

void CustomTextView::textDidChange()
{
    m_hidePlaceholder = !toPlainText().isEmpty();
    viewport()->update();
}

QRect CustomTextView::placeholderRect() const { return QRect(7, 7, viewport()->width(), viewport()->height()); }

void CustomTextView::paintEvent(QPaintEvent *event)
{
    // The base paints first, so the placeholder lies on top of its background. Painting goes to
    // the viewport, the widget a scroll area really draws on.
    QTextEdit::paintEvent(event);
    if (m_hidePlaceholder)
        return;
    QPainter p(viewport());
    p.setPen(m_placeholderColor);
    p.setFont(font());
    p.drawText(placeholderRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_placeholder);
}
