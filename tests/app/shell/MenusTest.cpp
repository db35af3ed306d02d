/*
 * Drives the app's menus through the drawer: taps rows of the home and left menus and checks which
 * screen becomes the drawer's centre or is presented over a menu. A shared table of routes feeds
 * both menus' tests, and one helper checks the resulting centre. Launch-time state, such as the
 * first-install flag and the kept broadcast message, lives in the user defaults, so a test writes
 * it before launching. Once a row swaps the centre the home menu is gone, so tests either launch
 * again or go on from the left menu, which outlives the swaps.
 */
#include "ShellTest.h"

#include "core/BaseNavigationController.h"
#include "shell/LeftCell.h"
#include "shell/LeftMenuViewController.h"
#include "shell/RootTableViewCell.h"
#include "shell/RootViewController.h"
#include "account/LocationViewController.h"
#include "books/PicReaderController.h"
#include "broadcast/KuaiBoStore.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WebPageBackendLoader.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWebEngineView>
#include <QToolButton>

using testsupport::ScreenDriver;

namespace {

// One row whose screen becomes the centre inside a navigation stack of its own. Home rows 7 and 8
// have no entry, because the first makes a bare tab bar the centre and the second presents its
// screen; each has its own test.
struct Route {
    int row;            // in the home menu; the left menu has it one lower from row 1 on
    const char *screen; // class of the first screen
    // Compared with the navigation bar's text even when empty, so an empty title means the bar
    // must show none.
    const char *title;
};

// The functions table: what each row makes the drawer's centre.
const Route kRoutes[] = {
    {0, "KuaiboFrontViewController", "快播平台"}, {1, "DailyAnswerViewController", "《每日一题》"},
    {2, "ActivityViewController", "答题活动"},   {3, "CompoMainViewController", "作文大赛"},
    {4, "BookStoreViewController", "好书推荐"},  {5, "LearneedsViewController", ""},
    {6, "PicReaderController", "看图识物"},      {9, "ModuleListViewController", "所有分类"},
    {10, "APPViewController", "应用"},
};

// Set-up stops short of launching, which leaves each test free to change the defaults first.
class MenusTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // No first-install prompt unless a test wants it.
        platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("YES"), QStringLiteral("firstInstall"));
    }

    // Null once another screen has become the centre, because the cast then fails.
    RootViewController *home() { return qobject_cast<RootViewController *>(drawer()->centerViewController()); }
    LeftMenuViewController *left() { return qobject_cast<LeftMenuViewController *>(drawer()->leftDrawerViewController()); }

    // Replaces the whole archive with a single record; 0 leaves it unread, 1 read. It posts no
    // notification, so a menu already on show isn't told of the change.
    void keepOneMessage(int read)
    {
        auto record = std::make_shared<KuaiBoMessageModel>();
        record->setFileCode(QStringLiteral("f1"));
        record->setCreateTime(1700000000000.0);
        record->setRead(read);
        platform::UserDefaults::standardUserDefaults().setObject(KuaiBoStore::dataConversion({record}),
                                                                 KuaiBoStore::archiveKey());
    }

    // Checks the centre is the route's screen, wrapped in a new navigation stack.
    void expectCentre(const Route &route)
    {
        // A failed ASSERT here returns from this helper alone, and the calling test carries on
        // with its next line.
        auto *nav = qobject_cast<BaseNavigationController *>(drawer()->centerViewController());
        ASSERT_NE(nav, nullptr) << route.screen;
        ASSERT_EQ(nav->viewControllers().size(), 1);
        EXPECT_STREQ(nav->topViewController()->metaObject()->className(), route.screen);
        EXPECT_EQ(nav->navigationBar()->titleText(), QString::fromUtf8(route.title)) << route.screen;
        // Holds for swaps from either menu: the new centre can't be dragged aside by a gesture,
        // and the drawer ends up closed.
        EXPECT_EQ(drawer()->openDrawerGestureModeMask(), platform::DrawerController::OpenNone);
        EXPECT_EQ(drawer()->openSide(), platform::DrawerController::Side::None);
    }

    // Starts the app afresh within one test. The reset comes first and the launch last, with the
    // manual scheduler and the first-install flag put in place between them; clock is assigned
    // again so that it refers to the new scheduler.
    void relaunch()
    {
        platform::SharedInstances::resetAll();
        clock = &useManualScheduler();
        platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("YES"), QStringLiteral("firstInstall"));
        launch();
    }
};

} // namespace

TEST_F(MenusTest, TheDrawerFrameHasTheHomeMenuInTheCentreAndBothMenusAtTheirWidths)
{
    launch();
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(ScreenDriver::window()->rootViewController(), drawer());
    EXPECT_EQ(drawer()->maximumLeftDrawerWidth(), 240);
    EXPECT_EQ(drawer()->maximumRightDrawerWidth(), 200);
    EXPECT_EQ(drawer()->closeDrawerGestureModeMask(), 254);
    EXPECT_EQ(drawer()->openDrawerGestureModeMask(), 0);
    EXPECT_EQ(home()->tableView()->numberOfSections(), 11);
    EXPECT_EQ(home()->titleArray().at(5), "识字大卡（小学初中）");
    EXPECT_EQ(ScreenDriver::window()->size(), QSize(320, 568));
}

TEST_F(MenusTest, EachHomeRowMakesItsScreenTheCentreAndReleasesTheHomeMenu)
{
    // Each route needs its own launch, since the tap destroys the menu that the next route would
    // have to tap.
    for (const Route &route : kRoutes) {
        SCOPED_TRACE(route.screen);
        relaunch();
        // A QPointer becomes null when its object is deleted, which is how the release is seen
        // further down.
        QPointer<RootViewController> menu = home();
        ASSERT_NE(menu, nullptr);
        // Set to something other than none beforehand, so that expectCentre's check of the mask
        // proves the swap cleared it.
        drawer()->setOpenDrawerGestureModeMask(platform::DrawerController::OpenBezelPanningCenterView);
        // Each home row is a section of its own with one row, so the index path is {row, 0}; the
        // left menu keeps its rows in one section and uses {0, row}.
        ScreenDriver::tapRow(menu->tableView(), {route.row, 0});
        ScreenDriver::settle();
        EXPECT_TRUE(menu.isNull()) << "the first swap releases the home menu (" << route.screen << ")";
        expectCentre(route);
    }
}

TEST_F(MenusTest, PictureCardsOpenInTheirCategoryLayout)
{
    launch();
    ScreenDriver::tapRow(home()->tableView(), {6, 0});
    auto *reader = qobject_cast<PicReaderController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->cellType(), 1);
}

TEST_F(MenusTest, AudioBooksBecomeTheCentreAsAGreenTabBarOfThreeImageOnlyTabs)
{
    launch();
    ScreenDriver::tapRow(home()->tableView(), {7, 0});
    auto *tabs = qobject_cast<platform::TabBarController *>(drawer()->centerViewController());
    ASSERT_NE(tabs, nullptr) << "the tab bar is the centre itself, not wrapped";
    EXPECT_EQ(tabs->tintColor(), QColor(Qt::white));
    EXPECT_EQ(tabs->barTintColor(), QColor(71, 188, 99));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    const QStringList roots = {"BookListenViewController", "BookCategoryViewController", "BookMineViewController"};
    const QStringList titles = {"好书畅听", "分类", "我的"};
    ASSERT_EQ(tabs->viewControllers().size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto *nav = qobject_cast<BaseNavigationController *>(tabs->viewControllers()[i]);
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->topViewController()->metaObject()->className(), roots[i]);
        EXPECT_TRUE(nav->tabBarItem().title.isEmpty());
        EXPECT_FALSE(nav->tabBarItem().image.isNull());
        // The margins run left, top, right, bottom: 5 at the top and -5 at the bottom move the
        // image down by 5 and leave its height as it was.
        EXPECT_EQ(nav->tabBarItem().imageInsets, QMargins(0, 5, 0, -5));
        EXPECT_EQ(tabs->tabButtons()[i]->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Selected first, so the title is read while that tab is the one on show.
        tabs->setSelectedIndex(i);
        EXPECT_EQ(nav->navigationBar()->titleText(), titles[i]);
    }
    EXPECT_EQ(drawer()->openDrawerGestureModeMask(), 0);
}

TEST_F(MenusTest, TheOfficeRowPresentsItsScreenOverTheHomeMenuAndChangesNothingElse)
{
    launch();
    RootViewController *menu = home();
    ScreenDriver::tapRow(menu->tableView(), {8, 0});
    // Presenting leaves the centre alone, so the plain pointer to the menu stays valid through the
    // rest of the test.
    EXPECT_EQ(drawer()->centerViewController(), menu);
    ASSERT_NE(menu->presentedViewController(), nullptr);
    EXPECT_STREQ(ScreenDriver::visibleScreen()->metaObject()->className(), "LoginViewController");
    ScreenDriver::tap(ScreenDriver::findByName("backButton"));
    ScreenDriver::settle();
    EXPECT_EQ(menu->presentedViewController(), nullptr);
}

TEST_F(MenusTest, UnreadMarkOnTheQuickBroadcastRowFollowsTheArchiveOnKuaibonoti)
{
    keepOneMessage(0);
    launch();
    auto *table = home()->tableView();
    // Looks the cell up afresh on each call, as a reload may hand a section another cell. The
    // result is used without a null check, so ask only for sections the table has a cell for.
    auto markOf = [&](int section) {
        return static_cast<RootTableViewCell *>(table->cellForRowAtIndexPath({section, 0}))->redImg()->isVisible();
    };
    EXPECT_TRUE(markOf(0));
    for (int s = 1; s < 8; ++s)
        EXPECT_FALSE(markOf(s)) << s;

    // Marks the record read behind the menu's back: the mark must stay until the notification
    // makes the menu read the archive again.
    keepOneMessage(1);
    EXPECT_TRUE(markOf(0)) << "nothing changes before the notification";
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("kuaibonoti"));
    ScreenDriver::settle();
    EXPECT_FALSE(markOf(0));
}

TEST_F(MenusTest, ReloadsWithReusedCellsKeepEachRowsIconAndTitle)
{
    keepOneMessage(0);
    launch();
    auto *table = home()->tableView();
    for (int i = 0; i < 3; ++i)
        home()->reloadTableView();
    // Scrolling after the reloads moves cells on to other rows, where a leftover icon, title or
    // mark would show.
    table->setContentOffset(QPoint(0, 300));
    for (const platform::IndexPath &ip : table->indexPathsForVisibleRows()) {
        auto *cell = static_cast<RootTableViewCell *>(table->cellForRowAtIndexPath(ip));
        EXPECT_EQ(cell->titleLabel()->text(), RootViewController::functionTitles().at(ip.section));
        EXPECT_FALSE(cell->iconImageView()->pixmap().isNull());
        EXPECT_EQ(cell->redImg()->isVisible(), ip.section == 0);
    }
    // The menu has 11 rows, so fewer cells than that means some served more than one row.
    EXPECT_LT(table->cellsCreated(), 11) << "cells are reused";
}

TEST_F(MenusTest, FirstInstallPromptPresentsTheLocationScreenUntilALocationIsSet)
{
    // Takes back the flag that set-up wrote; this has to happen before the launch, which is when
    // the prompt is decided.
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("firstInstall"));
    launch();
    RootViewController *menu = home();
    auto *nav = qobject_cast<BaseNavigationController *>(menu->presentedViewController());
    ASSERT_NE(nav, nullptr);
    auto *location = qobject_cast<LocationViewController *>(nav->topViewController());
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->title(), "设置定位");
    EXPECT_TRUE(ScreenDriver::overlayTexts(menu->view()).contains("请先设置位置"));
    // Time moves only by hand on this scheduler, so the message is sure to be still there for the
    // check above and gone after these 1500 ms.
    clock->advance(1500);
    ScreenDriver::settle();
    EXPECT_FALSE(ScreenDriver::overlayTexts(menu->view()).contains("请先设置位置"));

    // With the flag stored, a second launch must not prompt. The menu is fetched again through
    // home(), because the earlier pointer belongs to the first launch.
    platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("YES"), QStringLiteral("firstInstall"));
    platform::SharedInstances::resetAll();
    useManualScheduler();
    launch();
    EXPECT_EQ(home()->presentedViewController(), nullptr);
}

TEST_F(MenusTest, LeftMenuHasTwelveRowsAfterEveryAppearanceWithTheAdviceBoardSecond)
{
    launch();
    // Each round opens the menu and closes it again. The second round would find more than 12 rows
    // if appearing added to the list instead of rebuilding it.
    for (int i = 0; i < 2; ++i) {
        drawer()->toggleDrawerSide(platform::DrawerController::Side::Left, true);
        EXPECT_EQ(left()->list().size(), 12);
        EXPECT_EQ(left()->tableView()->numberOfRowsInSection(0), 12);
        drawer()->toggleDrawerSide(platform::DrawerController::Side::Left, true);
    }
    EXPECT_EQ(left()->list().at(1), "  建议区");
    EXPECT_EQ(left()->list().at(0), "安全预警快播平台");
    EXPECT_EQ(left()->list().at(11), "应用");
}

TEST_F(MenusTest, LeftCellsNeverShowAStaleMarkIconOrFont)
{
    keepOneMessage(0);
    launch();
    drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
    auto *table = left()->tableView();
    for (int round = 0; round < 3; ++round) {
        left()->reloadTableview();
        // Offsets of 0, 20 and 40 change which rows are on show between reloads. Rows 0 and 1 are
        // the ones to watch: only row 0 has the mark, and only row 1 lacks an icon and uses the
        // 12-pixel font.
        table->setContentOffset(QPoint(0, round * 20));
        for (const platform::IndexPath &ip : table->indexPathsForVisibleRows()) {
            auto *cell = static_cast<LeftCell *>(table->cellForRowAtIndexPath(ip));
            EXPECT_EQ(cell->titleLabel()->text(), left()->list().at(ip.row));
            EXPECT_EQ(cell->redImg()->isVisible(), ip.row == 0) << ip.row;
            EXPECT_EQ(cell->iconImageView()->pixmap().isNull(), ip.row == 1) << ip.row;
            EXPECT_EQ(cell->titleLabel()->font().pixelSize(), ip.row == 1 ? 12 : cell->defaultTitleFont().pixelSize());
        }
    }
}

TEST_F(MenusTest, LeftRowsSwapTheCentreAndCloseTheDrawer)
{
    launch();
    QPointer<RootViewController> menu = home();
    drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
    ScreenDriver::tapRow(left()->tableView(), {0, 1});
    ScreenDriver::settle();
    EXPECT_TRUE(menu.isNull());
    // The advice board has no row in the home menu; the 1 is just a filler, as expectCentre
    // doesn't read the row.
    expectCentre({1, "AdviceViewController", "建议区"});

    for (const Route &route : kRoutes) {
        SCOPED_TRACE(route.screen);
        drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
        // The advice board sits at left row 1 and pushes the rest down: home row 0 stays 0, 1
        // becomes 2 and 10 becomes 11.
        const int leftRow = route.row == 0 ? 0 : route.row + 1;
        ScreenDriver::tapRow(left()->tableView(), {0, leftRow});
        ScreenDriver::settle();
        expectCentre(route);
        // A section of -1 is the index path given when no row is selected.
        EXPECT_EQ(left()->tableView()->indexPathForSelectedRow().section, -1) << "the row is deselected";
    }
}

TEST_F(MenusTest, LeftOfficeRowPresentsOverTheLeftMenuAndIsDeselectedAtOnce)
{
    launch();
    drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
    platform::ViewController *centre = drawer()->centerViewController();
    // Left row 9 is home row 8 moved down by one. Nothing settles before the checks, so the row
    // must already be deselected when the tap returns.
    ScreenDriver::tapRow(left()->tableView(), {0, 9});
    EXPECT_NE(left()->presentedViewController(), nullptr);
    EXPECT_EQ(drawer()->centerViewController(), centre);
    EXPECT_EQ(left()->tableView()->indexPathForSelectedRow().section, -1);
}

TEST_F(MenusTest, FirstScreensOpenTheMenusFromTheirBarButtons)
{
    launch();
    ScreenDriver::tapRow(home()->tableView(), {1, 0});
    ScreenDriver::tap(ScreenDriver::findByName("leftDrawerButton"));
    EXPECT_EQ(drawer()->openSide(), platform::DrawerController::Side::Left);
    // Closed without animation, so the drawer is shut before the right button is tapped.
    drawer()->closeDrawerAnimated(false);
    ScreenDriver::tap(ScreenDriver::findByName("rightDrawerButton"));
    EXPECT_EQ(drawer()->openSide(), platform::DrawerController::Side::Right);
}

TEST_F(MenusTest, StartUpMakesNoWebEngineBeforeAPageIsShown)
{
    launch();
    ASSERT_NE(home(), nullptr);
    // Goes through all the application's widgets, hidden ones included, so a web view made early
    // but not yet shown is caught too.
    for (QWidget *w : QApplication::allWidgets())
        EXPECT_EQ(qobject_cast<QWebEngineView *>(w), nullptr) << "web engines are made when a page is first shown";
    EXPECT_FALSE(platform::WebPageBackendLoader::isLoaded()) << "the web engine's library is opened when a page is first made";
    // Makes sure the menu really came up, as the checks above would also pass with nothing on
    // screen.
    EXPECT_TRUE(home()->view()->isVisible());
}
