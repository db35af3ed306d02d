/*
 * Pairs a scrolling row of tab buttons with a horizontally paged area below it and keeps the two
 * in step. buildUI takes the pages from the delegate and the buttons from m_titles; until it has
 * run, layoutSubviews does nothing. Tab i carries the tag 100 + i, and m_userSelectedChannelID
 * holds the selected tag, not an index. Taps and finished swipes meet in selectNameButton, where
 * m_isRootScroll tells whether the pages have already moved.
 */
#include "core/DOVSliderSwitchView.h"

#include "platform/ui/TextMetrics.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DOVSliderSwitchView::DOVSliderSwitchView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    initViews();
}

void DOVSliderSwitchView::initViews()
{
    m_topScrollView = new platform::ScrollView(this);
    m_topScrollView->setObjectName(QStringLiteral("topScrollView"));
    m_topScrollView->setGeometry(0, 0, width(), 40);
    m_topScrollView->setAutoFillBackground(true);
    QPalette pal = m_topScrollView->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_topScrollView->setPalette(pal);
    m_topScrollView->setPagingEnabled(false);

    m_rootScrollView = new platform::ScrollView(this);
    m_rootScrollView->setObjectName(QStringLiteral("rootScrollView"));
    // setPagesTop and resizeEvent repeat this formula, so the three must change together. With a
    // height of 600 and pages starting at 40, the pages are 496 high.
    m_rootScrollView->setGeometry(0, m_pagesTop, width(), height() - m_pagesTop - 64);
    m_rootScrollView->setPagingEnabled(true);
    m_rootScrollView->setBounces(false);
    connect(m_rootScrollView, &platform::ScrollView::didEndDecelerating, this, &DOVSliderSwitchView::pagesSettled);
    connect(m_rootScrollView, &platform::ScrollView::panned, this, &DOVSliderSwitchView::scrollHandlePan);

    // 100 is the tag of the first tab, so the pager starts with index 0 selected.
    m_userSelectedChannelID = 100;
    m_viewArray.clear();
    m_isBuildUI = false;
}

QPushButton *DOVSliderSwitchView::rigthSideButton() const { return m_rigthSideButton; }
QLineEdit *DOVSliderSwitchView::searchTextField() const { return m_searchTextField; }

void DOVSliderSwitchView::setRigthSideButton(QPushButton *button)
{
    // The previous button is found by its tag, 999, rather than through the member. Passing null
    // therefore just removes the button that was there.
    if (QWidget *old = platform::ViewTag::viewWithTag(this, 999); old && old != this) {
        old->hide();
        old->deleteLater();
    }
    m_rigthSideButton = button;
    if (button) {
        platform::ViewTag::setTag(button, 999);
        // Only the parent is set here; layoutSubviews gives the button its place at the right end,
        // provided its width is above 0.
        button->setParent(this);
        button->show();
    }
}

void DOVSliderSwitchView::setSearchTextField(QLineEdit *field)
{
    m_searchTextField = field;
    if (field)
        field->setParent(this);
}

// Reads hex digits up to the first other character, after optional spaces and an optional 0x.
// "0xFF8000" gives red 255, green 128, blue 0. Text without a leading hex digit, including an
// empty string, gives black.
QColor DOVSliderSwitchView::colorFromHexRGB(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (text.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0)
        i += 2;
    quint32 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = QString(text[i]).toInt(nullptr, 16);
        const bool isHex = text[i].isDigit() || QStringLiteral("abcdefABCDEF").contains(text[i]);
        if (!isHex)
            break;
        // Longer input wraps in 32 bits, and only the low 24 bits become colour, so the last six
        // digits read decide.
        value = value * 16 + quint32(digit);
    }
    return QColor::fromRgbF(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1.0);
}

void DOVSliderSwitchView::setPagesTop(int top)
{
    m_pagesTop = top;
    m_rootScrollView->setGeometry(0, m_pagesTop, width(), height() - m_pagesTop - 64);
    // The pages take their size from the root scroll view, so they are laid out again after it
    // changes.
    layoutSubviews();
}

void DOVSliderSwitchView::buildUI()
{
    const uint n = m_delegate ? m_delegate->numberOfTab(this) : 0;
    // Jump type 2 shows the search field in place of the tab row. The tab buttons are still built
    // below, since selection works through them.
    if (m_jumpType == 2) {
        m_topScrollView->hide();
        if (m_searchTextField)
            m_searchTextField->show();
    } else {
        m_topScrollView->show();
        if (m_searchTextField)
            m_searchTextField->hide();
    }
    for (uint i = 0; i < n; ++i) {
        QWidget *page = m_delegate->slideSwitchView(this, i);
        if (!page)
            continue;
        m_viewArray.append(page);
        // Pages go into the scroll view's content widget so that they move with its offset.
        page->setParent(m_rootScrollView->contentView());
        page->show();
    }
    createNameButtons();
    // The starting selection is reported without a tap, so the delegate can prepare the first page
    // the same way as later ones.
    if (m_delegate)
        m_delegate->didselectTab(this, uint(m_userSelectedChannelID - 100));
    // Must be set before the call below, which would otherwise return at once and leave the pages
    // without geometry.
    m_isBuildUI = true;
    layoutSubviews();
}

QPushButton *DOVSliderSwitchView::makeTabButton(const QString &title, int tag, int x, int width)
{
    auto *button = new QPushButton(title, m_topScrollView->contentView());
    button->setObjectName(QStringLiteral("tab%1").arg(tag));
    button->setFlat(true);
    button->setGeometry(x, 0, width, 40);
    platform::ViewTag::setTag(button, tag);
    QFont f = platform::Fonts::system(15);
    f.setBold(true);
    button->setFont(f);
    setSelected(button, false);
    connect(button, &QPushButton::clicked, this, [this, button] { selectNameButton(button); });
    button->show();
    return button;
}

void DOVSliderSwitchView::setSelected(QPushButton *button, bool selected)
{
    // The property is the state that selectNameButton and isTabSelected read; the style sheet only
    // shows it.
    button->setProperty("tabSelected", selected);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;}")
                              .arg((selected ? m_selected : m_normal).name()));
}

void DOVSliderSwitchView::createNameButtons()
{
    m_shadowImageView = new QLabel(m_topScrollView->contentView());
    m_shadowImageView->setObjectName(QStringLiteral("shadowImageView"));
    m_shadowImageView->setPixmap(m_shadowImage);
    m_shadowImageView->setScaledContents(true);
    m_shadowImageView->setStyleSheet(QStringLiteral("QLabel{border-radius:2px;}"));
    m_shadowImageView->show();
    // Both totals start with the left margin of 16, and each tab adds its text width plus a gap of
    // 16. Text widths 30 and 40 put the buttons at x = 16 and 62 and make the content 118 wide.
    m_topScrollViewContentWidth = 16;
    m_xOffset = 16;
    QFont font = platform::Fonts::system(15);
    font.setBold(true);
    for (int i = 0; i < m_titles.size(); ++i) {
        const int w = platform::TextMetrics::size(m_titles[i], font, QSize(m_topScrollView->width(), 40)).width();
        m_topScrollViewContentWidth += w + 16;
        QPushButton *button = makeTabButton(m_titles[i], 100 + i, int(m_xOffset), w);
        m_xOffset += w + 16;
        if (i == 0) {
            // The marker reaches 5 points beyond the title on each side: the first button is at
            // 16, so it starts at 11. selectNameButton uses the same margins for its target.
            m_shadowImageView->setGeometry(11, 7, w + 10, 26);
            setSelected(button, true);
        }
    }
    // Keeps the marker beneath the buttons, so the titles stay readable on top of it.
    m_shadowImageView->lower();
    m_topScrollView->setContentSize(QSize(int(m_topScrollViewContentWidth), 40));
}

// Expects the new title to be at the end of m_titles already, and createNameButtons to have run,
// because placing continues from the offsets it left.
void DOVSliderSwitchView::addTabItem()
{
    if (m_titles.isEmpty())
        return;
    QFont font = platform::Fonts::system(15);
    font.setBold(true);
    const int w = platform::TextMetrics::size(m_titles.last(), font, QSize(m_topScrollView->width(), 40)).width();
    // The size already counts the new title, so 99 + size equals 100 + its index: the third title
    // gets tag 102.
    QPushButton *button = makeTabButton(m_titles.last(), 99 + int(m_titles.size()), int(m_xOffset), w);
    m_xOffset += w + 16;
    m_topScrollViewContentWidth += w + 16;
    m_topScrollView->setContentSize(QSize(int(m_topScrollViewContentWidth), 40));
    selectNameButton(button);
}

QPushButton *DOVSliderSwitchView::tabButton(int index) const
{
    // Gives null when no button has that tag; callers use this to detect an index without a tab.
    return qobject_cast<QPushButton *>(platform::ViewTag::viewWithTag(m_topScrollView->contentView(), 100 + index));
}

bool DOVSliderSwitchView::isTabSelected(int index) const
{
    QPushButton *b = tabButton(index);
    return b && b->property("tabSelected").toBool();
}

void DOVSliderSwitchView::resizeEvent(QResizeEvent *)
{
    if (m_rigthSideButton && m_rigthSideButton->width() > 0)
        m_topScrollView->setGeometry(0, 0, width() - m_rigthSideButton->width(), 40);
    else
        m_topScrollView->setGeometry(0, 0, width(), 40);
    // Set here as well because layoutSubviews reads the root view's size but never sets it, and
    // returns early before buildUI.
    m_rootScrollView->setGeometry(0, m_pagesTop, width(), height() - m_pagesTop - 64);
    layoutSubviews();
}

void DOVSliderSwitchView::layoutSubviews()
{
    if (!m_isBuildUI)
        return;
    const int W = width();
    if (m_rigthSideButton && m_rigthSideButton->width() > 0) {
        const int b = m_rigthSideButton->width();
        m_rigthSideButton->setGeometry(W - b, 0, b, m_topScrollView->height());
        m_topScrollView->setGeometry(0, 0, W - b, 40);
    }
    const int pageW = m_rootScrollView->width();
    const int pageH = m_rootScrollView->height();
    m_rootScrollView->setContentSize(QSize(W * int(m_viewArray.size()), 0));
    for (int i = 0; i < m_viewArray.size(); ++i)
        m_viewArray[i]->setGeometry(i * pageW, 0, pageW, pageH);
    // The offset depends on the width, so it is worked out again from the selection at each
    // layout. With a width of 320 and tag 102, the pages stand at 640.
    m_rootScrollView->setContentOffset(QPoint((m_userSelectedChannelID - 100) * W, 0));
    if (QPushButton *b = qobject_cast<QPushButton *>(
            platform::ViewTag::viewWithTag(m_topScrollView->contentView(), m_userSelectedChannelID)))
        adjustScrollViewContentX(b);
}

void DOVSliderSwitchView::adjustScrollViewContentX(QPushButton *button)
{
    const int x = button->x();
    const int w = button->width();
    const int W = width();
    const int S = m_topScrollView->width();
    int o = m_topScrollView->contentOffset().x();
    // x - o is the button's visible position. With no side button, a width of 320, x = 300, w = 50
    // and o = 0, 300 exceeds 254, so the offset becomes 46 and a margin of 16 remains on the
    // right.
    if (x - o > W - (w + 16)) {
        o = x + w + 16 - S;
        m_topScrollView->setContentOffset(QPoint(o, 0), true);
    }
    // Tested with the offset just computed, so a tab too wide for both margins ends up aligned at
    // its left edge. With x = 100 and o = 120 the row scrolls back to 84.
    if (x - o < 16)
        m_topScrollView->setContentOffset(QPoint(x - 16, 0), true);
}

void DOVSliderSwitchView::selectNameButton(QPushButton *button)
{
    adjustScrollViewContentX(button);
    const int tag = platform::ViewTag::tag(button);
    // The old button is looked up by the selected tag, so it must be deselected before the tag is
    // replaced.
    if (tag != m_userSelectedChannelID) {
        if (QPushButton *old = qobject_cast<QPushButton *>(
                platform::ViewTag::viewWithTag(m_topScrollView->contentView(), m_userSelectedChannelID)))
            setSelected(old, false);
        m_userSelectedChannelID = tag;
    }
    // A tab already selected stops here: no page change callback, no animation and no report to
    // the delegate.
    if (button->property("tabSelected").toBool())
        return;
    setSelected(button, true);
    const int index = m_userSelectedChannelID - 100;
    m_pageChangeBlock(index);
    const QRect target(button->x() - 5, 7, button->width() + 10, 26);
    // The button can be deleted while the marker is still moving; the guard lets the end of the
    // animation notice that.
    QPointer<QPushButton> guard(button);
    auto finished = [this, guard, index] {
        if (!guard)
            return;
        // After a swipe the pages already stand in place, so only a tap moves them. Tag 102 at a
        // width of 320 moves them to 640.
        if (!m_isRootScroll)
            m_rootScrollView->setContentOffset(QPoint((platform::ViewTag::tag(guard) - 100) * width(), 0));
        m_isRootScroll = false;
        // The delegate hears of the selection after the marker has arrived and the pages have been
        // set, not at the moment of the tap.
        if (m_delegate)
            m_delegate->didselectTab(this, uint(index));
    };
    platform::Animation::run({{m_shadowImageView, "geometry", target}}, 250, this, finished);
}

void DOVSliderSwitchView::pagesSettled()
{
    // Set before selectNameButton, because the animation's end reads it to leave the swiped pages
    // where they are.
    m_isRootScroll = true;
    const int W = width();
    // Whole-number division gives the page: an offset of 640 at a width of 320 is page 2. A zero
    // width falls back to page 0 instead of dividing by it.
    const int index = W > 0 ? m_rootScrollView->contentOffset().x() / W : 0;
    QPushButton *button = tabButton(index);
    if (!button) {
        m_isRootScroll = false;
        return;
    }
    // When a swipe falls back to the page it began on, selectNameButton returns early for the
    // selected tab and never reaches the code that clears the flag. Left set, it would keep the
    // next tap from moving the pages.
    if (platform::ViewTag::tag(button) == m_userSelectedChannelID)
        m_isRootScroll = false;
    selectNameButton(button);
}

void DOVSliderSwitchView::scrollHandlePan(platform::ScrollView::PanState state)
{
    if (!m_delegate)
        return;
    // Only pans at the ends are passed on. With three pages 320 wide, offset 0 is the left end and
    // 640 the right one, while a pan at 320 is reported to nobody.
    const int x = m_rootScrollView->contentOffset().x();
    if (x <= 0)
        m_delegate->panLeftEdge(this, state);
    else if (x >= m_rootScrollView->contentSize().width() - m_rootScrollView->width())
        m_delegate->panRightEdge(this, state);
}
