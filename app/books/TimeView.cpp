/*
 * Lets the user pick one of four durations and then start. A click on a duration only moves the
 * mark and remembers the button; the delegate hears of the choice when the start button is
 * clicked. It gets the button, not a time, and has to tell the duration from the button's tag.
 */
#include "books/TimeView.h"

#include "books/SelectedMark.h"

#include <QPushButton>
#include <QStyle>

TimeView::TimeView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("timeView"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("TimeView { background: rgb(30, 30, 30); }"));
    const char *names[] = {"fifteenButton", "thirtyButton", "fourtyButton", "oneHourButton"};
    const QString titles[] = {QStringLiteral("15分钟"), QStringLiteral("30分钟"), QStringLiteral("45分钟"), QStringLiteral("60分钟")};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(titles[i], this);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setFlat(true);
        // The tag is the position in the row, 0 to 3, and not the number of minutes.
        b->setProperty("tag", i);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: white; }"
                                        "QPushButton[selected=\"true\"] { color: rgb(0, 121, 255); background: white; }"));
        connect(b, &QPushButton::clicked, this, [this, b] { clickTimeButton(b); });
        m_durations[i] = b;
    }
    m_startButton = new QPushButton(QStringLiteral("开始"), this);
    m_startButton->setObjectName(QStringLiteral("startButton"));
    // A 1-point blue border with rounded corners.
    m_startButton->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid rgb(0, 121, 255); border-radius: 5px; color: white; }"));
    connect(m_startButton, &QPushButton::clicked, this, [this] { clickStart(); });
}

void TimeView::clickTimeButton(QPushButton *sender)
{
    // The old mark goes before the new one is set, so clicking the marked button again leaves it
    // marked; m_lastButton is then that same button.
    if (m_selectedButton) {
        m_lastButton = m_selectedButton;
        markSelected(m_lastButton, false);
    }
    m_selectedButton = sender;
    markSelected(sender, true);
}

void TimeView::clickStart()
{
    if (m_delegate)
        m_delegate->startTimerWithSelectedButton(m_selectedButton);
}

void TimeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    // With w = 320, bw is (320 - 80) / 4 = 60: the buttons start at 10, 70, 130 and 190, and the
    // last ends at 246, clear of the start button at 254.
    const int bw = (w - 20 - 60) / 4;
    for (int i = 0; i < 4; ++i)
        m_durations[i]->setGeometry(10 + i * bw, (h - 30) / 2, bw - 4, 30);
    m_startButton->setGeometry(w - 66, (h - 30) / 2, 56, 30);
}
