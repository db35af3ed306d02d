/*
 * A bar with a read count, a praise button with its label, and a share button. Clicks are passed
 * to the delegate if there is one; a praise click also changes the button's picture at once,
 * without waiting for an answer. The children sit in an inner view that fills the widget and are
 * placed by hand on each resize.
 */
#include "broadcast/HtmlUnderView.h"

#include "broadcast/HtmlUnderViewDelegate.h"

#include "platform/ui/Images.h"
#include <QLabel>
#include <QPushButton>

// The inner view is the parent of the other widgets, so it must be initialised first; members are
// initialised in the order the class declares them, not in the order of this list.
HtmlUnderView::HtmlUnderView(QWidget *parent)
    : QWidget(parent),
      m_view(new QWidget(this)),
      m_readTitle(new QLabel(QStringLiteral("阅读"), m_view)),
      m_readCountLabel(new QLabel(m_view)),
      m_praiseButton(new QPushButton(m_view)),
      m_praiseLabel(new QLabel(m_view)),
      m_shareButton(new QPushButton(QStringLiteral("分享"), m_view))
{
    setObjectName(QStringLiteral("underView"));
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setAutoFillBackground(true);
    // The selector names the inner view, which keeps the background and border off its child
    // labels.
    m_view->setStyleSheet(QStringLiteral("QWidget#view { background: rgb(245, 245, 245); border-top: 1px solid rgb(220, 220, 220); }"));
    m_readCountLabel->setObjectName(QStringLiteral("readCountLabel"));
    m_praiseLabel->setObjectName(QStringLiteral("praiseLabel"));
    m_praiseButton->setObjectName(QStringLiteral("praiseButton"));
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_praiseButton->setFlat(true);
    m_shareButton->setFlat(true);
    m_praiseButton->setIcon(platform::Images::named(QStringLiteral("news_praise.png")));
    m_praiseButton->setIconSize(QSize(28, 28));
    // Records which picture the icon shows; clickPraiseButton changes both together, and they must
    // stay in step.
    m_praiseButton->setProperty("imageName", QStringLiteral("news_praise.png"));
    connect(m_praiseButton, &QPushButton::clicked, this, [this] { clickPraiseButton(m_praiseButton); });
    connect(m_shareButton, &QPushButton::clicked, this, [this] { clickShareButton(m_shareButton); });
}

void HtmlUnderView::clickPraiseButton(QPushButton *button)
{
    // Nothing here switches the picture back, and a further click calls the delegate again.
    button->setIcon(platform::Images::named(QStringLiteral("news_praise_ok.png")));
    button->setProperty("imageName", QStringLiteral("news_praise_ok.png"));
    if (m_delegate)
        m_delegate->clickPraise();
}

void HtmlUnderView::clickShareButton(QPushButton *)
{
    if (m_delegate)
        m_delegate->clickShare();
}

void HtmlUnderView::resizeEvent(QResizeEvent *)
{
    m_view->setGeometry(rect());
    const int w = width();
    const int h = height();
    m_readTitle->setGeometry(12, 0, 34, h);
    m_readCountLabel->setGeometry(46, 0, 60, h);
    // Measured from the right edge: with w = 320 the button spans 150 to 190, the label 192 to 242
    // and the share button 250 to 310.
    m_praiseButton->setGeometry(w - 170, 5, 40, h - 10);
    m_praiseLabel->setGeometry(w - 128, 0, 50, h);
    m_shareButton->setGeometry(w - 70, 5, 60, h - 10);
}
