/*
 * Drives a DOVSliderSwitchView, a strip of title tabs above side-by-side pages, through simulated
 * taps and drags inside a 320 by 568 host widget. The Pages delegate supplies a blank widget for
 * each tab and logs what the pager asks for and reports, while the page change block fills a log
 * of its own. SetUp gives the pager its delegate, titles and colours but does not build it, so a
 * test can still add to the set-up before build() makes the tabs and pages. The tests then compare
 * geometry, selection and the logs.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "core/DOVSliderSwitchView.h"

#include "platform/ui/TextMetrics.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using testsupport::ScreenDriver;

namespace {

// The pan state is ignored, so the edge counters grow with each callback, not once for a whole
// gesture.
class Pages : public DOVSlideSwitchViewDelegate {
public:
    uint count = 3;
    QList<uint> asked;
    QList<uint> selected;
    int leftEdgePans = 0;
    int rightEdgePans = 0;
    uint numberOfTab(DOVSliderSwitchView *) override { return count; }
    QWidget *slideSwitchView(DOVSliderSwitchView *, uint index) override
    {
        asked << index;
        auto *page = new QWidget;
        page->setObjectName(QString("page%1").arg(index));
        return page;
    }
    void didselectTab(DOVSliderSwitchView *, uint index) override { selected << index; }
    void panLeftEdge(DOVSliderSwitchView *, platform::ScrollView::PanState) override { ++leftEdgePans; }
    void panRightEdge(DOVSliderSwitchView *, platform::ScrollView::PanState) override { ++rightEdgePans; }
};

class PagerTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        useManualScheduler();
        // Titles measure by their length: "a"*4 is 40 points wide.
        platform::TextMetrics::setMeasure([](const QString &t, const QFont &, QSize) { return QSize(10 * int(t.size()), 18); });
        host.resize(320, 568);
        // The host is the pager's parent and deletes it, so no test frees this one.
        pager = new DOVSliderSwitchView(QRect(0, 0, 320, 504), &host);
        pager->setSlideSwitchViewDelegate(&pages);
        pager->setTitles({"aaaa", "bbbbbb", "ccccc"});
        pager->setTabItemNormalColor(DOVSliderSwitchView::colorFromHexRGB("868686"));
        pager->setTabItemSelectedColor(DOVSliderSwitchView::colorFromHexRGB("ffffff"));
        host.show();
    }

    void build()
    {
        pager->buildUI();
        // Installed after buildUI, so the selection of the first tab during building cannot land
        // in changes and a single tap leaves exactly one entry.
        pager->setPageChangeBlock([this](int i) { changes << i; });
        ScreenDriver::settle();
    }

    QWidget host;
    Pages pages;
    DOVSliderSwitchView *pager = nullptr;
    QList<int> changes;
};

} // namespace

TEST_F(PagerTest, TabsAreLaidOutFromTheirTitleWidths)
{
    build();
    // Each tab starts 16 points after the one before it ends: 16, then 16 + 40 + 16 = 72, then 72
    // + 60 + 16 = 148. The last ends at 198, and 16 more give the content width of 214.
    EXPECT_EQ(pager->tabButton(0)->geometry(), QRect(16, 0, 40, 40));
    EXPECT_EQ(pager->tabButton(1)->geometry(), QRect(72, 0, 60, 40));
    EXPECT_EQ(pager->tabButton(2)->geometry(), QRect(148, 0, 50, 40));
    EXPECT_EQ(pager->topScrollView()->contentSize(), QSize(214, 40));
    // The marker reaches 5 points past its title on both sides: x is 16 - 5 = 11 and the width 40
    // + 10 = 50.
    EXPECT_EQ(pager->shadowImageView()->geometry(), QRect(11, 7, 50, 26));
    EXPECT_TRUE(pager->isTabSelected(0));
    EXPECT_EQ(pages.asked, (QList<uint>{0, 1, 2}));
    EXPECT_EQ(pages.selected, QList<uint>{0}) << "told of the first tab after building";
    EXPECT_EQ(pager->rootScrollView()->geometry(), QRect(0, 40, 320, 504 - 40 - 64));
    EXPECT_EQ(pager->viewArray().at(1)->geometry(), QRect(320, 0, 320, 504 - 40 - 64));
}

TEST_F(PagerTest, TappingATabSelectsItMovesTheMarkerAndShowsItsPage)
{
    build();
    ScreenDriver::tap(pager->tabButton(1));
    EXPECT_TRUE(pager->isTabSelected(1));
    EXPECT_FALSE(pager->isTabSelected(0));
    EXPECT_EQ(changes, QList<int>{1});
    EXPECT_EQ(pager->shadowImageView()->geometry(), QRect(72 - 5, 7, 70, 26));
    EXPECT_EQ(pager->rootScrollView()->contentOffset().x(), 320);
    EXPECT_EQ(pages.selected.last(), 1u);

    ScreenDriver::tap(pager->tabButton(1));
    EXPECT_EQ(changes, QList<int>{1}) << "the selected tab again calls nothing";
}

TEST_F(PagerTest, SwipingThePagesSelectsTheTabWithoutMovingThePagesAgain)
{
    build();
    int moves = 0;
    QObject::connect(pager->rootScrollView(), &platform::ScrollView::didScroll, [&] { ++moves; });
    // A drag of 200 is more than half of the 320 point page, so it settles on page 1; the 30
    // points further down fall back.
    pager->rootScrollView()->simulateDrag(QPoint(-200, 0));
    EXPECT_EQ(pager->rootScrollView()->contentOffset().x(), 320);
    EXPECT_TRUE(pager->isTabSelected(1));
    EXPECT_EQ(changes, QList<int>{1});
    const int afterSwipe = moves;
    EXPECT_FALSE(pager->isRootScroll());

    // A swipe that settles back on the same page changes nothing...
    pager->rootScrollView()->simulateDrag(QPoint(-30, 0));
    EXPECT_EQ(changes, QList<int>{1});
    EXPECT_FALSE(pager->isRootScroll());
    // ...and a later tap still moves the pages.
    ScreenDriver::tap(pager->tabButton(2));
    EXPECT_EQ(pager->rootScrollView()->contentOffset().x(), 640);
    EXPECT_GT(moves, afterSwipe);
}

// Every jump type keeps every title and builds a page for each; only 2 hides the strip
// (and shows the search field in its place).
TEST_F(PagerTest, JumpTypesShowOrHideTheStripAndKeepAPageForEachTab)
{
    const struct {
        const char *name;
        int jumpType;
        bool stripShown;
    } cases[] = {{"plain", 0, true}, {"teaching hub", 1, true}, {"literacy hub", 2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *other = new DOVSliderSwitchView(QRect(0, 0, 320, 504), &host);
        auto *field = new QLineEdit;
        Pages otherPages;
        other->setSlideSwitchViewDelegate(&otherPages);
        other->setTitles({"aaaa", "bbbbbb", "ccccc"});
        other->setSearchTextField(field);
        other->setJumpType(c.jumpType);
        // The host is already on show, and a child added later stays hidden until shown itself.
        // Without this, isVisible() would be false for the strip in every case.
        other->show();
        other->buildUI();
        EXPECT_EQ(other->titles(), (QStringList{"aaaa", "bbbbbb", "ccccc"}));
        EXPECT_EQ(otherPages.asked, (QList<uint>{0, 1, 2}));
        EXPECT_EQ(other->viewArray().size(), 3);
        EXPECT_EQ(other->topScrollView()->isVisible(), c.stripShown);
        EXPECT_EQ(field->isVisible(), !c.stripShown);
        // Deleted while otherPages, its delegate on this round's stack, still exists; left to the
        // host, the view would outlive it.
        delete other;
    }
}

TEST_F(PagerTest, ARightSideButtonNarrowsTheStrip)
{
    auto *button = new QPushButton;
    button->resize(40, 40);
    // Has to come before build(), because the strip is laid out around the button: 320 - 40 = 280
    // points remain, and the button starts where they end.
    pager->setRigthSideButton(button);
    build();
    EXPECT_EQ(pager->topScrollView()->width(), 280);
    EXPECT_EQ(button->geometry(), QRect(280, 0, 40, 40));
    pager->setRigthSideButton(nullptr);
    ScreenDriver::settle();
    EXPECT_EQ(pager->rigthSideButton(), nullptr);
}

TEST_F(PagerTest, PanningBeyondTheFirstPageReportsTheLeftEdge)
{
    build();
    // The pages stand at offset 0 after building, so a drag to the right pulls beyond the first
    // page.
    pager->rootScrollView()->simulateDrag(QPoint(120, 0));
    EXPECT_GE(pages.leftEdgePans, 2) << "each pan callback while at the left end";
    EXPECT_EQ(pages.rightEdgePans, 0);
}

TEST_F(PagerTest, ColourFromHexText)
{
    struct Case {
        const char *text;
        QColor expected;
    };
    // The text is read as one hexadecimal number, not as three pairs: "12zz" stops at the first z
    // and leaves 0x12, which falls in the blue byte. A leading # yields black, while a leading
    // space and 0x are accepted.
    const Case cases[] = {{"868686", QColor(134, 134, 134)}, {"ffffff", QColor(255, 255, 255)},
                          {"#868686", QColor(0, 0, 0)},     {" 0x1a2b3c", QColor(0x1a, 0x2b, 0x3c)},
                          {"", QColor(0, 0, 0)},            {"12zz", QColor(0, 0, 0x12)}};
    for (const Case &c : cases)
        EXPECT_EQ(DOVSliderSwitchView::colorFromHexRGB(c.text).rgb(), c.expected.rgb()) << c.text;
}
