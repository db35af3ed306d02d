/*
 * Builds a bar of four icon buttons with a small count label and passes a click on to the delegate
 * as the button's tag. Positions are worked out once, from the width the bar has at construction;
 * a later resize does not move the buttons.
 */
#include "news/ButtomView.h"

#include "platform/ui/Images.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>
#include <QPushButton>

ButtomView::ButtomView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // Must come before creatButtomView, which derives the gaps from width().
    setGeometry(frame);
    setAttribute(Qt::WA_StyledBackground, true);
    creatButtomView();
}

void ButtomView::setButtonImage(QPushButton *button, const QString &name)
{
    button->setProperty("imageName", name);
    button->setIcon(platform::Images::named(name));
    // The icon takes the button's present size, so a button has to be sized before its picture is
    // set.
    button->setIconSize(button->size());
}

void ButtomView::creatButtomView()
{
    // Four 30 x 30 buttons and five equal gaps across the bar.
    const int gap = (width() - 120) / 5;
    struct Spec {
        QPushButton **button;
        int tag;
        const char *image;
        const char *name;
    };
    const Spec specs[] = {
        {&m_collectionBtn, Collection, "collectionImage.png", "collectionBtn"},
        {&m_reviewBtn, Review, "reviewimage.png", "reviewBtn"},
        {&m_moreReviewBtn, MoreReview, "morereviewimage.png", "moreReviewBtn"},
        {&m_shareBtn, Share, "shareimage.png", "shareBtn"},
    };
    int i = 0;
    for (const Spec &spec : specs) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setFlat(true);
        // For a bar 320 wide the gap is (320 - 120) / 5 = 40, which puts the buttons at x = 40,
        // 110, 180 and 250.
        button->setGeometry(gap * (i + 1) + 30 * i, 5, 30, 30);
        platform::ViewTag::setTag(button, spec.tag);
        setButtonImage(button, QString::fromUtf8(spec.image));
        connect(button, &QPushButton::clicked, this, [this, button] { btnClick(button); });
        *spec.button = button;
        ++i;
    }
    m_moreLabel = new QLabel(this);
    m_moreLabel->setObjectName(QStringLiteral("moreLabel"));
    // Placed from the comment-list button, so this has to follow the loop; being created later,
    // the label also lies above the button.
    m_moreLabel->setGeometry(m_moreReviewBtn->x() + 12, 7, 25, 10);
    m_moreLabel->setAlignment(Qt::AlignCenter);
    m_moreLabel->setStyleSheet(QStringLiteral("background: red; color: white; font-size: 8px;"));
}

void ButtomView::btnClick(QPushButton *button)
{
    // Without a delegate the press is ignored.
    if (m_delegate)
        m_delegate->pushview(platform::ViewTag::tag(button));
}
