/*
 * Covers its parent with a dim layer and a centred card that reports a draw. setDrawResult() picks
 * the picture, the title and the one visible button, and for a loss the texts as well; for a win
 * the caller adds them through setContent() and setAwardNum(). Either button ends in nextPart(),
 * which hands over to the delegate.
 */
#include "learning/AwardView.h"

#include "learning/ContentLabel.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"

#include <QLabel>
#include <QPushButton>

// The views nest: layer, card, then labels and buttons. Members are initialised in the order the
// header declares them, so a parent must stay declared before its children there.
AwardView::AwardView(const QRect &frame, QWidget *parent)
    : QWidget(parent), m_backView(new QWidget(this)), m_backgroundImageView(new QLabel(m_backView)),
      m_titleLabel(new QLabel(m_backgroundImageView)), m_contentLabel(new ContentLabel(m_backgroundImageView)),
      m_awaNumLabel(new ContentLabel(m_backgroundImageView)),
      m_drawNextButton(new QPushButton(QStringLiteral("继续闯关"), m_backgroundImageView)),
      m_nextButton(new QPushButton(QStringLiteral("下一关"), m_backgroundImageView))
{
    setObjectName(QStringLiteral("awardView"));
    setGeometry(frame);
    m_backView->setGeometry(rect());
    // The dim layer alone, not the views standing on it.
    m_backView->setObjectName(QStringLiteral("awardBackView"));
    m_backView->setStyleSheet(QStringLiteral("QWidget#awardBackView { background: rgba(0, 0, 0, 120); }"));
    const int w = 260;
    const int h = 340;
    // Centres the card: a frame 320 wide gives x = 30.
    const int x = (width() - w) / 2;
    const int y = (height() - h) / 2;
    m_backgroundImageView->setGeometry(x, y, w, h);
    m_backgroundImageView->setScaledContents(true);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(10, 40, w - 20, 30);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(platform::Fonts::bold(18));
    m_titleLabel->setStyleSheet(QStringLiteral("color: rgb(255, 236, 179);"));
    m_contentLabel->setObjectName(QStringLiteral("ContentLabel"));
    m_contentLabel->setGeometry(20, 90, w - 40, 70);
    m_awaNumLabel->setObjectName(QStringLiteral("awaNumLabel"));
    m_awaNumLabel->setGeometry(20, 170, w - 40, 50);
    // Both buttons take the same place, at (60, 270) in the card. Only setDrawResult() hides one
    // of them, so call it before showing the view.
    for (QPushButton *button : {m_drawNextButton, m_nextButton}) {
        button->setGeometry((w - 140) / 2, h - 70, 140, 40);
        button->setFont(platform::Fonts::bold(16));
        button->setStyleSheet(QStringLiteral("QPushButton { color: rgb(192, 57, 43); background: rgb(255, 214, 102);"
                                             " border-radius: 20px; }"));
        connect(button, &QPushButton::clicked, this, &AwardView::nextPart);
    }
    m_drawNextButton->setObjectName(QStringLiteral("drawNextButton"));
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
}

void AwardView::setDrawResult(int drawResult)
{
    m_drawResult = drawResult;
    // Only 1 is a win; every other value is shown as a loss.
    if (drawResult == 1) {
        m_titleLabel->setText(QStringLiteral("恭喜您！"));
        m_backgroundName = QStringLiteral("红包抽到奖励.png");
        m_nextButton->hide();
        m_drawNextButton->show();
    } else {
        m_titleLabel->setText(QStringLiteral("很遗憾，没有抽中红包"));
        // Written straight to the labels, so content() and awardNum() do not return these texts.
        m_contentLabel->setContent(QStringLiteral("不要灰心，再接再励，下一关还有机会哦。"));
        m_awaNumLabel->setContent(QStringLiteral("让我们继续下一关答题吧"));
        m_backgroundName = QStringLiteral("红包未中奖.png");
        m_nextButton->show();
        m_drawNextButton->hide();
    }
    m_backgroundImageView->setPixmap(platform::Images::named(m_backgroundName));
}

void AwardView::setContent(const QString &content)
{
    m_content = content;
    // Replaces whatever the label holds, including the loss text, so it belongs after
    // setDrawResult().
    m_contentLabel->setContent(content);
}

void AwardView::setAwardNum(const QString &awardNum)
{
    m_awardNum = awardNum;
    m_awaNumLabel->setContent(awardNum);
}

void AwardView::nextPart()
{
    // The delegate is a plain pointer that is not owned, so it must outlive the view or be
    // cleared. Without one a press does nothing.
    if (m_delegate)
        m_delegate->clickNextPart();
}
