/*
 * Shows a row of title buttons in the middle half of the screen width, with room for one button at
 * each end. Titles, colours and the callback are set first, then buildUI makes the buttons and
 * lets the end buttons be placed. Taps go to selectNameButton, which moves the selection and
 * reports the new index. Buttons are found again by their tags, and m_userSelectedChannelID holds
 * the tag of the selected one, not its index.
 */
#include "teaching/literacy/DOVBottomView.h"

#include "core/DOVSliderSwitchView.h"

#include "platform/app/Application.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTag.h"

#include <QAbstractButton>

namespace {

int mainScreenWidth()
{
    return platform::Application::sharedApplication().screenSize().width();
}

} // namespace

DOVBottomView::DOVBottomView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    const int w = mainScreenWidth();
    m_bottomScrollView = new platform::ScrollView(this);
    // Measured from the screen and not from the frame: on a 320 wide screen the row spans 80 to
    // 240.
    m_bottomScrollView->setGeometry(int(w * 0.25), 0, int(w * 0.5), 50);
    m_bottomScrollView->setPagingEnabled(false);
    m_bottomScrollView->setScrollEnabled(false);
}

void DOVBottomView::setEndButton(QPointer<QAbstractButton> &slot, QAbstractButton *button, int tag)
{
    // The button in place is deleted, unless it is the one given again.
    QWidget *old = platform::ViewTag::viewWithTag(this, tag);
    // Giving the same button again must not delete it. Passing null removes the old button and
    // leaves the slot empty.
    if (old != button)
        delete old;
    slot = button;
    if (!button)
        return;
    platform::ViewTag::setTag(button, tag);
    // The strip becomes the button's owner. Changing the parent hides a widget, so it has to be
    // shown again.
    button->setParent(this);
    button->show();
    placeEndButtons();
}

void DOVBottomView::setLeftButton(QAbstractButton *button) { setEndButton(m_leftButton, button, 998); }

void DOVBottomView::setRightButton(QAbstractButton *button) { setEndButton(m_rightButton, button, 999); }

void DOVBottomView::placeEndButtons()
{
    // End buttons set before buildUI wait here without a position; buildUI places them at its end.
    if (!m_isBuildUI)
        return;
    const int w = mainScreenWidth();
    // With w = 320 the left button spans 10 to 70 and the right one 250 to 310.
    if (m_leftButton)
        m_leftButton->setGeometry(10, 10, w / 4 - 20, 30);
    if (m_rightButton)
        m_rightButton->setGeometry(w * 3 / 4 + 10, 10, w / 4 - 20, 30);
}

void DOVBottomView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeEndButtons();
}

void DOVBottomView::buildUI()
{
    for (int i = 0; i < m_titles.size(); ++i) {
        auto *button = new platform::ImageButton(m_bottomScrollView->contentView());
        button->setObjectName(QStringLiteral("title%1").arg(i));
        button->setBackgroundImage(QStringLiteral("小字按钮（显示）.png"));
        button->setSelectedBackgroundImage(QStringLiteral("小字按钮（按下）.png"));
        button->setGeometry(12 + 52 * i, 5, 40, 40);
        platform::ViewTag::setTag(button, 100 + i);
        button->setText(m_titles.at(i));
        QFont f = platform::Fonts::system(16);
        f.setBold(true);
        button->setFont(f);
        button->setTitleColor(m_tabItemNormalColor, m_tabItemSelectedColor);
        // The first title starts selected without a callback, which matches the initial
        // m_userSelectedChannelID of 100.
        button->setSelected(i == 0);
        connect(button, &QAbstractButton::clicked, this, [this, button] { selectNameButton(button); });
        button->show();
    }
    // Three titles start at 12, 64 and 116; the last ends at 156, and 12 more as a margin gives
    // 168.
    m_contentWidth = 52.0 * double(m_titles.size()) + 12;
    m_bottomScrollView->setContentSize(QSize(int(m_contentWidth), 50));
    m_isBuildUI = true;
    placeEndButtons();
}

platform::ImageButton *DOVBottomView::titleButton(int index) const
{
    return qobject_cast<platform::ImageButton *>(
        platform::ViewTag::viewWithTag(m_bottomScrollView->contentView(), 100 + index));
}

void DOVBottomView::selectNameButton(platform::ImageButton *button)
{
    if (!button)
        return;
    button->setTitleColor(m_tabItemNormalColor, m_tabItemSelectedColor);
    const int tag = platform::ViewTag::tag(button);
    // With tag 100 selected, a tap on tag 102 deselects title 0 and stores 102; the callback below
    // then gets 2.
    if (tag != m_userSelectedChannelID) {
        if (auto *old = titleButton(m_userSelectedChannelID - 100))
            old->setSelected(false);
        m_userSelectedChannelID = tag;
    }
    // Tapping the title that is already selected does not call back again.
    if (!button->isSelected()) {
        button->setSelected(true);
        if (m_pageChangeBlock)
            m_pageChangeBlock(m_userSelectedChannelID - 100);
    }
}

QColor DOVBottomView::colorFromHexRGB(const QString &text)
{
    return DOVSliderSwitchView::colorFromHexRGB(text);
}
