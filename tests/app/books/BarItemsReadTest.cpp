#include "AudioBookScreenTest.h"

#include "books/BookColumnTableViewCell.h"
#include "books/BookCategoryViewController.h"
#include "books/BookDetailViewController.h"
#include "books/BookListenDetailViewController.h"
#include "books/BookListenViewController.h"
#include "books/BookMineViewController.h"
#include "books/BookStoreViewController.h"
#include "books/CardCatagoryController.h"
#include "books/MainCoverCell.h"
#include "books/MainCoverController.h"
#include "books/PicReaderController.h"

#include "platform/app/Application.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "support/LayoutCheck.h"

#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <string>

namespace {

using testsupport::LayoutCheck;
using testsupport::ScreenDriver;

// What a person meets on the title bars of the book and card screens: the way back, the
// collect star and the 试用 title must stand out from the ground behind them, and the card
// reader's strip must stand whole above the window's bottom.
class BarItemsReadTest : public AudioBookScreenTest {
public:
    // A pushed screen slides in: it is read once it has come to rest.
    static void atRest()
    {
        EXPECT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
        ScreenDriver::settle();
    }
    // The audio-book tab bar as the shell builds it, its home's lists arrived.
    platform::TabBarController *openAudioBookTabs()
    {
        auto *tabs = new platform::TabBarController;
        tabs->setViewControllers({new BaseNavigationController(new BookListenViewController),
                                  new BaseNavigationController(new BookCategoryViewController),
                                  new BaseNavigationController(new BookMineViewController)});
        const qsizetype before = requestsTo(kList).size();
        ScreenDriver::show(tabs);
        EXPECT_TRUE(waitForRequestsTo(kList, before + 3));
        // All three answered: the overlay goes with the first, and a row whose list has not
        // come yet takes no tap.
        EXPECT_TRUE(testsupport::waitForAnswers());
        EXPECT_TRUE(settled());
        ScreenDriver::settle();
        return tabs;
    }
    void tapTab(platform::TabBarController *tabs, int i)
    {
        ScreenDriver::tap(tabs->tabButtons().at(i));
        EXPECT_TRUE(settled());
        ScreenDriver::settle();
    }
    // The picture-card categories' stack with a category's card list pushed on it, its cards
    // arrived.
    CardCatagoryController *openCardList()
    {
        auto *categories = new PicReaderController;
        categories->setCellType(1);
        ScreenDriver::show(new BaseNavigationController(categories));
        ScreenDriver::settle();
        auto *list = new CardCatagoryController(QStringLiteral("fruit"));
        categories->navigationController()->pushViewController(list, false);
        EXPECT_TRUE(testsupport::waitFor([&] { return !list->dataList().isEmpty(); }));
        EXPECT_TRUE(settled());
        ScreenDriver::settle();
        return list;
    }
    // The card reader's trial, opened with the list's 试用.
    MainCoverController *openTrialReader()
    {
        openCardList();
        EXPECT_TRUE(ScreenDriver::tapText(QStringLiteral("试用")));
        ScreenDriver::settle();
        return dynamic_cast<MainCoverController *>(ScreenDriver::visibleScreen());
    }
};

// Each screen's bar items (and the buttons that stand in for them over a page) read on their
// ground; "返回按钮黑.png" drawn white was lost on the white and orange bars, "收藏wd.png" on the
// book's white header, the red 试用 on the orange bar.
TEST_F(BarItemsReadTest, EveryWayBackCollectStarAndTitleStandsOutFromItsGround)
{
    struct Case {
        const char *name;
        std::function<void(BarItemsReadTest &)> open;
        bool wayBack = true; // 分类 has none of its own
    };
    const Case cases[] = {
        {"audio-book home", [](BarItemsReadTest &t) { t.openAudioBookTabs(); }},
        {"its 分类 tab", [](BarItemsReadTest &t) { t.tapTab(t.openAudioBookTabs(), 1); }, false},
        {"its 我的 tab", [](BarItemsReadTest &t) { t.tapTab(t.openAudioBookTabs(), 2); }},
        {"a book's 简介 with its collect star",
         [](BarItemsReadTest &t) {
             t.openAudioBookTabs();
             auto *home = dynamic_cast<BookListenViewController *>(ScreenDriver::visibleScreen());
             ASSERT_NE(home, nullptr);
             auto *row = dynamic_cast<BookColumnTableViewCell *>(home->tableView()->cellForRowAtIndexPath({0, 0}));
             ASSERT_NE(row, nullptr);
             ScreenDriver::tap(row->iv(1));
             auto *detail = dynamic_cast<BookListenDetailViewController *>(ScreenDriver::visibleScreen());
             ASSERT_NE(detail, nullptr);
             ASSERT_TRUE(testsupport::waitFor([&] { return detail->headerView()->isVisible(); }));
             EXPECT_TRUE(settled());
             ScreenDriver::settle();
         }},
        {"the book shop's detail",
         [](BarItemsReadTest &t) {
             auto *shop = new BookStoreViewController;
             ScreenDriver::show(new BaseNavigationController(shop));
             ASSERT_TRUE(testsupport::waitFor([&] { return !shop->bookList().isEmpty(); }));
             EXPECT_TRUE(settled());
             ScreenDriver::tapRow(shop->tableView(), {0, 0});
             auto *detail = dynamic_cast<BookDetailViewController *>(ScreenDriver::visibleScreen());
             ASSERT_NE(detail, nullptr);
             ASSERT_TRUE(testsupport::waitFor([&] { return detail->bookModel() != nullptr; }));
             ScreenDriver::settle();
         }},
        {"the card list with 试用", [](BarItemsReadTest &t) { t.openCardList(); }},
        {"the card reader", [](BarItemsReadTest &t) { ASSERT_NE(t.openTrialReader(), nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*this);
        if (HasFatalFailure())
            return;
        atRest();
        QWidget *screen = ScreenDriver::window();
        const QStringList faint = LayoutCheck::faintBarItems(screen, {"leftButton", "collectButton"});
        EXPECT_TRUE(faint.isEmpty()) << qPrintable(faint.join("\n"));
        // Something was checked: a bar's way back, or the page's own.
        if (c.wayBack) {
            EXPECT_NE(ScreenDriver::findByName("leftButton", screen) ? ScreenDriver::findByName("leftButton", screen)
                                                                   : ScreenDriver::findByName("backButton", screen),
                      nullptr);
        }
    }
}

// 试用 on the card list reads at a bar title's size, whole, inside its bar.
TEST_F(BarItemsReadTest, TheTrialTitleIsABarTitlesSizeAndWholeInItsBar)
{
    openCardList();
    auto *button = qobject_cast<QPushButton *>(ScreenDriver::findByName("tryButton"));
    ASSERT_NE(button, nullptr);
    auto *bar = qobject_cast<platform::NavigationBar *>(button->parentWidget());
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(button->font().pixelSize(), 14);
    EXPECT_LE(button->font().pixelSize(), 15);
    EXPECT_TRUE(bar->rect().contains(button->geometry())) << button->geometry().x() << "+" << button->width();
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
    const QStringList clipped = LayoutCheck::clippedTexts(bar);
    EXPECT_TRUE(clipped.isEmpty()) << qPrintable(clipped.join("\n"));
}

// The reader's strip of thumbnails stands whole above the window's bottom edge, a row of
// cells of the strip's size (95 points of 320 wide, 133 high) inside its insets of 10, each
// caption on show, on the small phone and on the larger one.
class CardReaderStripTest : public BarItemsReadTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        BarItemsReadTest::SetUp();
        // Before the window is made: it takes the phone's screen size once.
        platform::Application::sharedApplication().setScreenSize(GetParam());
    }
};

TEST_P(CardReaderStripTest, TheCardReadersStripStandsWholeWithItsCaptions)
{
    MainCoverController *reader = openTrialReader();
    ASSERT_NE(reader, nullptr);
    atRest();
    ASSERT_FALSE(reader->dataList().isEmpty());
    platform::CollectionView *strip = reader->collectionView();
    platform::Window *window = ScreenDriver::window();
    ASSERT_EQ(window->size(), GetParam());
    ASSERT_EQ(reader->view()->window(), window);
    const QRect onWindow(strip->mapTo(window, QPoint(0, 0)), strip->size());
    EXPECT_TRUE(window->rect().contains(onWindow)) << "strip at y " << onWindow.y() << " to " << onWindow.bottom() << " x "
                                                   << onWindow.x() << " w " << onWindow.width() << " in window "
                                                   << window->width() << "x" << window->height() << " view h "
                                                   << reader->view()->height();
    EXPECT_EQ(onWindow.bottom(), window->rect().bottom()) << "the strip stands on the window's bottom";
    EXPECT_EQ(onWindow.width(), window->width());
    EXPECT_GE(strip->height(), MainCoverCell::cellSize(window->width()).height() + 20);
    auto *first = dynamic_cast<MainCoverCell *>(strip->cellForItemAtIndexPath({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), MainCoverCell::cellSize(window->width()));
    QLabel *caption = first->label();
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), reader->dataList().first()->cnName().toString());
    const QRect captionOnWindow(caption->mapTo(window, QPoint(0, 0)), caption->size());
    EXPECT_TRUE(window->rect().contains(captionOnWindow)) << "caption at y " << captionOnWindow.y();
    EXPECT_TRUE(QRect(QPoint(0, 0), strip->size()).contains(QRect(caption->mapTo(strip, QPoint(0, 0)), caption->size())))
        << "the caption inside the strip";
}

INSTANTIATE_TEST_SUITE_P(Phones, CardReaderStripTest, ::testing::Values(QSize(320, 568), QSize(375, 667)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return "Screen" + std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

} // namespace
