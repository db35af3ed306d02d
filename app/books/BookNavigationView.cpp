/*
 * Builds the bar's buttons and title, lays them out by hand and reports presses to the delegate.
 * The three buttons on the right share one handler, clickButton, which moves the selected mark and
 * then picks the delegate method from the button's "tag" property. The back button takes a
 * separate path and leaves the selection alone.
 */
#include "books/BookNavigationView.h"

#include "books/BookImage.h"
#include "books/SelectedMark.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QPushButton>
#include <QStyle>

namespace {

QPushButton *barButton(QWidget *parent, const char *name, const QString &title, int tag)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Selection is not Qt's checked state; the style sheet below turns the text yellow when the
    // dynamic property "selected" is true.
    b->setCheckable(false);
    b->setFlat(true);
    b->setProperty("tag", tag);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: white; }"
                                    "QPushButton[selected=\"true\"] { color: rgb(255, 214, 0); }"));
    return b;
}

} // namespace

BookNavigationView::BookNavigationView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bookNaviView"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("BookNavigationView { background: rgba(30, 30, 30, 230); }"));
    m_backButton = new QPushButton(this);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_backButton->setFlat(true);
    m_backButton->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    m_backButton->resize(44, 44);
    BookImage::set(m_backButton, QStringLiteral("返回按钮.png"));
    connect(m_backButton, &QPushButton::clicked, this, [this] { clickBackButton(); });
    m_title = new platform::Label(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(platform::Fonts::bold(16));
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_timeButton = barButton(this, "timeButton", QStringLiteral("定时"), 0);
    m_fontButton = barButton(this, "fontButton", QStringLiteral("字号"), 1);
    m_catelogueButton = barButton(this, "catelogueButton", QStringLiteral("目录"), 2);
    for (QPushButton *b : {m_timeButton.data(), m_fontButton.data(), m_catelogueButton.data()})
        connect(b, &QPushButton::clicked, this, [this, b] { clickButton(b); });
}

void BookNavigationView::clickBackButton()
{
    if (m_delegate)
        m_delegate->clickBackButton(m_backButton);
}

// Pressing time and then font leaves font as the selected button and time as the last one.
// Pressing the same button twice unmarks and marks it again, so both pointers name it. The mark
// moves even when no delegate is set.
void BookNavigationView::clickButton(QPushButton *sender)
{
    if (m_selectedButton) {
        m_lastButton = m_selectedButton;
        markSelected(m_lastButton, false);
    }
    m_selectedButton = sender;
    markSelected(sender, true);
    if (!m_delegate)
        return;
    const int tag = sender->property("tag").toInt();
    if (tag == 0)
        m_delegate->clickTimeButton(sender);
    else if (tag == 1)
        m_delegate->clickFontButton(sender);
    else
        m_delegate->clickCatelogueButton(sender);
}

void BookNavigationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The right-hand buttons take 3 × 50 = 150. At a width of 375 the title is 177 wide and runs
    // from 48 to 225, where the time button begins.
    const int w = width();
    m_backButton->setGeometry(0, 20, 44, 44);
    m_title->setGeometry(48, 20, w - 48 - 150, 44);
    m_timeButton->setGeometry(w - 150, 20, 50, 44);
    m_fontButton->setGeometry(w - 100, 20, 50, 44);
    m_catelogueButton->setGeometry(w - 50, 20, 50, 44);
}
