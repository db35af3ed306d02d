// A person's path through the quick broadcasts, on the launched application against the
// local servers: the home menu's 快播 row, the front page with its pictures, a news page,
// back, the history, every message opened, and the left menu's unread mark gone.
#include "broadcast/BlessViewController.h"
#include "broadcast/HtmlViewController.h"
#include "broadcast/KuaiBoStore.h"
#include "broadcast/KuaiBoTableViewController.h"
#include "broadcast/KuaiboFrontTableView.h"
#include "broadcast/KuaiboFrontViewController.h"
#include "broadcast/KuaiboTableViewCell.h"
#include "broadcast/NewsPicture.h"
#include "shell/AppDelegate.h"
#include "core/BaseNavigationController.h"
#include "shell/LeftCell.h"
#include "shell/LeftMenuViewController.h"
#include "shell/RootViewController.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/app/UserDefaults.h"
#include "platform/ui/DrawerController.h"

#include <QLabel>

using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

// The accessors look the objects up afresh on each call instead of caching them, because the path
// replaces the drawer's centre while it runs. centre() is null whenever the centre is not a
// BaseNavigationController, so it is asserted once after the home row is tapped and dereferenced
// only after that.
class QuickBroadcastPathTest : public testsupport::AppServerFixture {
protected:
    platform::DrawerController *drawer() { return AppDelegate::shared().drawerController(); }
    BaseNavigationController *centre() { return qobject_cast<BaseNavigationController *>(drawer()->centerViewController()); }
    // Counts the stored messages whose read value does not convert to 1, so an empty or
    // non-numeric value counts as unread. When the store returns no list the count is 0.
    int unread()
    {
        int n = 0;
        for (const auto &m : KuaiBoStore::returnLastMessageArry().value_or(KuaiBoMessageList()))
            n += m->read().toInt() == 1 ? 0 : 1;
        return n;
    }
};

TEST_F(QuickBroadcastPathTest, FromTheHomeMenuToReadMessages)
{
    // Stored before the launch call, so the flag is already in place when the launch code runs.
    platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("YES"), QStringLiteral("firstInstall"));
    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    ScreenDriver::settle();
    // Province, city and district, each repeating the level above it. They must be set before the
    // history is opened further down, since its fetch is made for these tags.
    AppDelegate::shared().setTags(QStringList{"浙江省", "浙江省杭州市", "浙江省杭州市西湖区"});

    auto *home = qobject_cast<RootViewController *>(drawer()->centerViewController());
    ASSERT_NE(home, nullptr);
    ScreenDriver::tapRow(home->tableView(), {0, 0});
    ScreenDriver::settle();
    ASSERT_NE(centre(), nullptr);
    auto *front = qobject_cast<KuaiboFrontViewController *>(centre()->topViewController());
    ASSERT_NE(front, nullptr);
    // The blocks fill from server replies, so the condition is polled until all seven, tags 1 to
    // 7, have a list. The first row used below needs that content.
    ASSERT_TRUE(waitFor([&] {
        for (int tag = 1; tag <= 7; ++tag) {
            if (!front->block(tag)->hasList())
                return false;
        }
        return true;
    }));
    auto *first = qobject_cast<KuaiboTableViewCell *>(front->pushTableView()->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(first, nullptr);
    // The row can exist before its picture has arrived; the wait ends once the image source is no
    // longer the placeholder's name.
    ASSERT_TRUE(waitFor([&] {
        return first->myImageView()->property("imageSource").toString() != NewsPicture::placeholderName();
    }));

    // A news page with its bar, and back.
    front->pushTableView()->tableView()->tapRowAtIndexPath({0, 0});
    ScreenDriver::settle();
    auto *page = qobject_cast<HtmlViewController *>(centre()->topViewController());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->news(), nullptr);
    // The search starts from the page's own window, so the button found belongs to the window that
    // shows the news page.
    ScreenDriver::tap(ScreenDriver::findByName("backButton", page->view()->window()));
    ScreenDriver::settle();
    // Compares pointers: going back must uncover the same front page object, not build a new one.
    ASSERT_EQ(centre()->topViewController(), front);

    // The history fetches the broadcasts for the tags and lists them.
    ScreenDriver::tap(ScreenDriver::findByName("historyButton"));
    ScreenDriver::settle();
    auto *history = qobject_cast<KuaiBoTableViewController *>(centre()->topViewController());
    ASSERT_NE(history, nullptr);
    // The list may be null until the fetch has answered, so it is tested before isEmpty() is
    // called on it.
    ASSERT_TRUE(waitFor([&] { return history->arry() && !history->arry()->isEmpty(); }));
    // A precondition of the loop: with nothing unread, no tap could lower the count.
    ASSERT_TRUE(KuaiBoStore::hasUnreadMessage());
    const int rows = history->tableView()->numberOfRowsInSection(0);
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        // Taken before the tap because the wait demands exactly one fewer: with 3 unread, the tap
        // must leave 2. A row that was already read, or a tap that marked two messages, would make
        // the wait fail.
        const int unreadBefore = unread();
        ScreenDriver::tapRow(history->tableView(), {0, r});
        // Marked read once the greeting view is up (or the page pushed).
        ASSERT_TRUE(waitFor([&] { return unread() == unreadBefore - 1; }));
        // A message opens in one of two ways. A greeting is presented over the history and leaves
        // the navigation stack alone, so it is looked for on the history itself and its dismissal
        // is awaited; a page is pushed on the stack and popped here without animation.
        if (auto *bless = qobject_cast<BlessViewController *>(history->presentedViewController())) {
            ScreenDriver::tap(bless->buttonUI());
            ASSERT_TRUE(waitFor([&] { return history->presentedViewController() == nullptr; }));
            ScreenDriver::settle();
        } else if (qobject_cast<HtmlViewController *>(centre()->topViewController())) {
            centre()->popViewControllerAnimated(false);
            ScreenDriver::settle();
        }
        // The next turn taps a row of this table, so the history must be on top again, whichever
        // way the message was opened.
        ASSERT_EQ(centre()->topViewController(), history);
        // The cell is fetched again after the return, so the check reads the row as the table now
        // shows it.
        EXPECT_TRUE(history->tableView()->cellForRowAtIndexPath({0, r})->textLabel()->property("read").toBool());
    }
    EXPECT_FALSE(KuaiBoStore::hasUnreadMessage());

    // Back on the front page, the left menu shows no unread mark when it next appears.
    ScreenDriver::tap(ScreenDriver::findByName("backButton", history->view()->window()));
    ScreenDriver::settle();
    ASSERT_EQ(centre()->topViewController(), front);
    drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
    ScreenDriver::settle();
    auto *left = qobject_cast<LeftMenuViewController *>(drawer()->leftDrawerViewController());
    ASSERT_NE(left, nullptr);
    auto *quickRow = qobject_cast<LeftCell *>(left->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(quickRow, nullptr);
    // isHidden() asks about the mark itself, whereas isVisible() would also be false when a parent
    // is not shown.
    EXPECT_TRUE(quickRow->redImg()->isHidden());
}

} // namespace
