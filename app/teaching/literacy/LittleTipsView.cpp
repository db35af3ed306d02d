/*
 * Shows a small note panel over a dimmed background. The constructor builds the widgets once and
 * leaves the tip hidden; showOn() attaches it to a view and removeself() detaches it, so one tip
 * can be shown many times. resizeEvent() fits the background and centres the panel.
 */
#include "teaching/literacy/LittleTipsView.h"

#include "teaching/literacy/LittleTipsViewDelegate.h"

#include "platform/ui/Fonts.h"

#include <QLabel>
#include <QPushButton>

LittleTipsView::LittleTipsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LittleTipsView"));
    // Being a button, the veil reports a tap anywhere on it. Its alpha works out as int(0.8 * 128)
    // = 102 of 255, or 0.4.
    m_background = new QPushButton(this);
    m_background->setObjectName(QStringLiteral("tipBackground"));
    m_background->setFlat(true);
    // A black veil at 0.8 of the background's opacity over a dimmed screen.
    m_background->setStyleSheet(QStringLiteral("QPushButton{border:none;background:rgba(0,0,0,%1);}").arg(int(0.8 * 128)));
    connect(m_background, &QPushButton::clicked, this, &LittleTipsView::removeself);

    // Created after the background, so it is stacked above it, and a tap on the panel does not
    // reach the veil.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("tipPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#tipPanel{background:white;border:1px solid #c9ccce;border-radius:15px;}"));

    auto *title = new QLabel(QStringLiteral("小知识"), m_panel);
    title->setObjectName(QStringLiteral("tipTitle"));
    QFont bold = platform::Fonts::system(17);
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 12, 260, 24);

    m_contentLabel = new QLabel(m_panel);
    m_contentLabel->setObjectName(QStringLiteral("tipContent"));
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentLabel->setFont(platform::Fonts::system(15));
    m_contentLabel->setGeometry(16, 44, 228, 110);

    m_nextButton = new QPushButton(QStringLiteral("下一个字"), m_panel);
    m_nextButton->setObjectName(QStringLiteral("tipNextWord"));
    m_nextButton->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:6px;background:#2ecc71;color:white;}"));
    m_nextButton->setGeometry(80, 162, 100, 34);
    connect(m_nextButton, &QPushButton::clicked, this, &LittleTipsView::nextWord);
    hide();
}

void LittleTipsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
    // In a 320 by 568 view the panel sits at (30, 179). The fixed positions of its children assume
    // this 260 by 210 size.
    m_panel->setGeometry((width() - 260) / 2, (height() - 210) / 2, 260, 210);
}

void LittleTipsView::removeself()
{
    hide();
    // With no parent, nothing in Qt's object tree deletes the tip; whoever holds it must.
    setParent(nullptr);
}

void LittleTipsView::showOn(QWidget *view)
{
    // Reparenting hides the widget, so show() comes after it. The view must not be null.
    setParent(view);
    setGeometry(view->rect());
    show();
    raise();
}

void LittleTipsView::nextWord()
{
    // The tip stays on screen; the delegate is not owned and must outlive its use here.
    if (m_delegate)
        m_delegate->clickNextWord();
}
