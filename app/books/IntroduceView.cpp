/*
 * A text panel that opens and closes at the press of a button. The press first goes to the
 * delegate, which can ask getCellHeight for the room the open panel needs; then the label's height
 * and the caption change and the children are placed again.
 */
#include "books/IntroduceView.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <QPushButton>

namespace {
// The caption doubles as the state: comparing it with kOpen tells whether the panel is closed, so
// no other text may be put on the button.
const QString kOpen = QStringLiteral("【展开】");
const QString kClose = QStringLiteral("【收起】");
} // namespace

IntroduceView::IntroduceView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("introView"));
    m_contentLabel = new platform::Label(this);
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentLabel->setStyleSheet(QStringLiteral("color: #555555;"));
    m_openButton = new QPushButton(kOpen, this);
    m_openButton->setObjectName(QStringLiteral("openButton"));
    m_openButton->setFlat(true);
    m_openButton->setStyleSheet(QStringLiteral("QPushButton { border: none; color: rgb(71, 188, 99); }"));
    connect(m_openButton, &QPushButton::clicked, this, [this] { clickOpenButton(); });
}

double IntroduceView::textHeight() const
{
    // Measured at the label's present width, so the result is meaningful only once the panel has
    // been laid out.
    return platform::TextMetrics::size(m_contentLabel->text(), m_contentLabel->font(),
                                       QSize(m_contentLabel->width(), QWIDGETSIZE_MAX), true)
        .height();
}

double IntroduceView::getCellHeight() const
{
    return textHeight() + 40 + 80;
}

void IntroduceView::clickOpenButton()
{
    // Called before the switch, so the delegate still sees the old caption: kOpen means the panel
    // is about to open.
    if (m_delegate)
        m_delegate->clickOpenButton(m_openButton);
    if (m_openButton->text() == kOpen) {
        // For a text 100 high the label gets 180 and ends at 185, above the button, which starts
        // at 190 in a panel of getCellHeight's 220.
        m_labelHeight = textHeight() + 80;
        m_openButton->setText(kClose);
    } else {
        m_openButton->setText(kOpen);
        m_labelHeight = kCollapsedLabelHeight;
    }
    // Needed here because no resize event comes if the panel keeps its size.
    layout();
}

void IntroduceView::layout()
{
    m_contentLabel->setGeometry(20, 5, width() - 40, int(m_labelHeight));
    m_openButton->setGeometry(width() - 64, height() - 30, 64, 30);
}

void IntroduceView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layout();
}
