/*
 * A row of four size buttons with a bar that marks the chosen one. A press records the index,
 * slides the bar and then tells the delegate; a resize places everything anew from the recorded
 * index. That index ties together the names, titles, accessors and delegate calls, so their order
 * must stay the same.
 */
#include "books/FontView.h"

#include "platform/ui/Animation.h"

#include <QLabel>
#include <QPushButton>

FontView::FontView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fontView"));
    // A QWidget subclass paints its style sheet's background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("FontView { background: rgb(30, 30, 30); }"));
    const char *names[] = {"bzButton", "dButton", "zdButton", "cdButton"};
    const QString titles[] = {QStringLiteral("标准"), QStringLiteral("大"), QStringLiteral("中大"), QStringLiteral("超大")};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(titles[i], this);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: white; }"));
        connect(b, &QPushButton::clicked, this, [this, i] { clickButton(i); });
        m_buttons[i] = b;
    }
    m_greenIV = new QLabel(this);
    m_greenIV->setObjectName(QStringLiteral("greenIV"));
    m_greenIV->setStyleSheet(QStringLiteral("background: rgb(71, 188, 99);"));
    m_buttonWidth = 46;
    m_buttonHeight = kHeight;
}

double FontView::buttonX(double contentWidth, double buttonWidth, int i)
{
    // Four buttons leave five equal gaps. For a width of 375 and buttons of 46 the gap is 38.2, so
    // they start at 38.2, 122.4, 206.6 and 290.8. Below 184 the gap turns negative and the buttons
    // overlap.
    const double gap = (contentWidth - 4 * buttonWidth) / 5;
    return (i + 1) * gap + i * buttonWidth;
}

void FontView::layout()
{
    m_buttonHeight = height();
    const int w = int(m_buttonWidth), h = int(m_buttonHeight);
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->setGeometry(int(buttonX(width(), m_buttonWidth, i)), 0, w, h);
    m_greenIV->setGeometry(m_buttons[m_selected]->x(), h - 3, w, 3);
}

// The index must be 0 to 3, as it goes into the array unchecked. Pressing the chosen button again
// still reaches the delegate.
void FontView::clickButton(int i)
{
    QPushButton *sender = m_buttons[i];
    // Stored before the slide, so a later layout pass finds the bar's new place.
    m_selected = i;
    platform::Animation::move(m_greenIV, QPoint(sender->x(), m_greenIV->y()), kSlideMs);
    if (!m_delegate)
        return;
    switch (i) {
    case 0: m_delegate->clickBzButton(sender); break;
    case 1: m_delegate->clickDButton(sender); break;
    case 2: m_delegate->clickZdButton(sender); break;
    default: m_delegate->clickCdButton(sender); break;
    }
}

void FontView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layout();
}
