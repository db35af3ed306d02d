/*
 * Runs the page of app tiles inside the launched shell, and the web page screen on a navigation
 * controller of its own. The first group launches the shell, swaps an APPViewController into the
 * centre, then checks the tiles or selects one and looks at which screen has become visible. The
 * second group watches the overlays of a WebViewViewController while a load fails, runs or ends.
 * Screen changes must settle before the visible screen is read, and page loads are waited for,
 * since they end asynchronously.
 */
#include "ShellTest.h"

#include "shell/APPViewController.h"
#include "shell/AppCell.h"
#include "shell/AppDetailViewController.h"
#include "core/BaseNavigationController.h"
#include "shell/RootViewController.h"
#include "core/WebViewViewController.h"
#include "support/Wait.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"

#include <QLabel>
#include <QPointer>

using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {
class AppsPageTest : public ShellTest {
protected:
    // Gives null when the swap leaves another kind of screen visible, because qobject_cast checks
    // the type at run time.
    APPViewController *openApps()
    {
        launch();
        RootViewController::centerSwap(new APPViewController);
        ScreenDriver::settle();
        return qobject_cast<APPViewController *>(ScreenDriver::visibleScreen());
    }
};
} // namespace

TEST_F(AppsPageTest, TwoTilesOfEightyByNinetyEightWithTheirCaptions)
{
    APPViewController *apps = openApps();
    ASSERT_NE(apps, nullptr);
    EXPECT_EQ(apps->title(), "应用");
    platform::CollectionView *grid = apps->collectionView();
    ASSERT_EQ(grid->visibleCells().size(), 2);
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 0}), QRect(0, 0, 80, 98));
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 1}), QRect(80, 0, 80, 98));
    auto *first = static_cast<AppCell *>(grid->cellForItemAtIndexPath({0, 0}));
    auto *second = static_cast<AppCell *>(grid->cellForItemAtIndexPath({0, 1}));
    EXPECT_EQ(first->appNameLabel()->text(), "禾木安澜");
    EXPECT_EQ(second->appNameLabel()->text(), "好书推荐");
    EXPECT_FALSE(first->iconImagaView()->pixmap().isNull());
    // This tile has no web address: selecting it swaps in the book shop, as the next test checks,
    // while the first tile opens a site.
    EXPECT_FALSE(second->model()->appUrl().isValid());

    ScreenDriver::tap(ScreenDriver::findByName("leftDrawerButton"));
    EXPECT_EQ(drawer()->openSide(), platform::DrawerController::Side::Left);
}

TEST_F(AppsPageTest, TheBookShopTileReplacesTheAppsPage)
{
    // The QPointer turns null when the page is destroyed, which shows that the page was replaced
    // and not kept underneath the shop.
    QPointer<APPViewController> apps = openApps();
    // Set to a non-zero mask first, so that the 0 expected at the end has to come from selecting
    // the tile and not from a default.
    drawer()->setOpenDrawerGestureModeMask(platform::DrawerController::OpenBezelPanningCenterView);
    apps->collectionView()->selectItemAtIndexPath({0, 1});
    ScreenDriver::settle();
    EXPECT_TRUE(apps.isNull());
    EXPECT_STREQ(ScreenDriver::visibleScreen()->metaObject()->className(), "BookStoreViewController");
    EXPECT_NE(qobject_cast<BaseNavigationController *>(drawer()->centerViewController()), nullptr);
    EXPECT_EQ(drawer()->openDrawerGestureModeMask(), 0);
}

TEST_F(AppsPageTest, TheProductTileOpensItsSiteInTheDetailPageEvenAfterTheOtherTileWasConfigured)
{
    APPViewController *apps = openApps();
    apps->collectionView()->reloadData(); // tile 1 is configured after tile 0 again
    apps->collectionView()->selectItemAtIndexPath({0, 0});
    auto *detail = qobject_cast<AppDetailViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->urlString(), APPViewController::productSiteURL());
    EXPECT_EQ(detail->title(), "应用详情");
    EXPECT_NE(detail->backButton(), nullptr) << "pushed, so it has the base's back button";
    ASSERT_NE(detail->indicatorView(), nullptr);
    // Works out to QRect(140, 232, 40, 40): centred across 320, and down the 504 left of 568 after
    // taking off 64.
    EXPECT_EQ(detail->indicatorView()->geometry(), QRect((320 - 40) / 2, (568 - 64 - 40) / 2, 40, 40));
    // The spinner goes when the page has loaded or failed.
    ASSERT_TRUE(waitFor([&] { return detail->indicatorView() == nullptr; }, 30000));
}

namespace {
class WebPageTest : public ShellTest {};
} // namespace

TEST_F(WebPageTest, AFailedLoadLeavesNoOverlayAndShowsTheFailureToast)
{
    auto *root = new BaseViewController;
    auto *nav = new BaseNavigationController(root);
    ScreenDriver::show(nav);
    auto *page = new WebViewViewController;
    // Nothing is expected to listen on this loopback port, so the load fails without any outside
    // network.
    page->setUrlString(QStringLiteral("http://127.0.0.1:1/nothing-listens-here"));
    nav->pushViewController(page, true);
    EXPECT_FALSE(page->webView() == nullptr);
    ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlayTexts(page->view()).contains("加载失败！"); }, 30000));
    EXPECT_FALSE(ScreenDriver::overlayTexts(page->view()).contains("加载中..."));
    EXPECT_EQ(page->hud(), nullptr);
    ASSERT_NE(ScreenDriver::findByName("backButton", nav->navigationBar()), nullptr);
    ScreenDriver::tap(ScreenDriver::findByName("backButton", nav->navigationBar()));
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(WebPageTest, EveryLoadShowsTheLoadingOverlayUntilItEnds)
{
    auto *page = new WebViewViewController;
    page->setUrlString(QStringLiteral("about:blank"));
    ScreenDriver::show(new BaseNavigationController(page));
    // The real load is waited out first, so that the overlay seen below comes from the calls made
    // by hand.
    ASSERT_TRUE(waitFor([&] { return !page->webView()->isLoading(); }, 30000));
    ScreenDriver::settle();
    EXPECT_EQ(page->hud(), nullptr);
    // Calling the load callbacks directly fixes the moment between start and end; a real blank
    // page could finish before its overlay was looked at.
    page->webViewDidStartLoad(page->webView());
    EXPECT_EQ(ScreenDriver::overlayTexts(page->view()), QStringList{"加载中..."});
    page->webViewDidFinishLoad(page->webView());
    ScreenDriver::settle();
    EXPECT_TRUE(ScreenDriver::overlays(page->view()).isEmpty());
}
