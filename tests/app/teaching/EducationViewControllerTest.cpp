/*
 * Checks the paid list of audio items: how it loads its pages, what a tap on an item leads to,
 * which lists its bottom bar opens and how its sleep timer pauses playback. A tap hands the item
 * to the shared player first; a free item then plays at once, while a priced one needs a login, a
 * points check and, if not yet bought, a charge. The player is one shared object that outlives its
 * pop from the stack, so its model and playing state carry over from one step to the next. Toasts
 * and the sleep timer run on the test clock, which the tests advance by hand, while replies and
 * screen changes are waited for in real time.
 */
#include "TeachingScreenTest.h"

#include "account/LoginViewController.h"
#include "data/ServerConfig.h"
#include "payment/PayViewController.h"
#include "teaching/AudioViewController.h"
#include "teaching/ChildTableView.h"
#include "teaching/CollectionListViewController.h"
#include "teaching/DownLoadListViewController.h"
#include "teaching/EducationViewController.h"
#include "teaching/RecordListViewController.h"
#include "teaching/SleepTimer.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RefreshControl.h"

#include <QPushButton>

#include <functional>

namespace {

namespace TeachingEndpoints = devserver::TeachingEndpoints;
using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

class EducationViewControllerTest : public TeachingScreenTest {
protected:
    // The list as the root of a stack, or pushed above a host screen so that it can be left.
    EducationViewController *openPaidList(bool aboveHost = false)
    {
        auto *screen = new EducationViewController;
        screen->setColumnsCode("C0101");
        screen->setColumnModel(column("C0101", "安全儿歌第一辑"));
        screen->setModuleModel(module("M01", "安全儿歌", "01"));
        // A root screen cannot be popped, so a test that leaves the list needs a host below it.
        // The host goes in through showInStack first, because the push needs a navigation stack.
        if (aboveHost) {
            showInStack(new BaseViewController);
            nav->pushViewController(screen, false);
            testsupport::settle(50);
            list = screen;
        } else {
            list = showInStack(screen);
        }
        return list;
    }
    // Reads the table and not the data list, so a wait on it ends only when the table itself
    // reports the new rows.
    int rows() const { return list->childTableView()->numberOfRowsInSection(0); }
    bool waitForRows(int n)
    {
        return waitFor([&] { return rows() == n; });
    }
    // A person's pull-up: the list scrolled to its end, then dragged further up.
    void pullUp()
    {
        ChildTableView *table = list->childTableView();
        // With no rows the index would be -1, so an empty list is dragged without scrolling first.
        if (rows() > 0)
            table->scrollToRowAtIndexPath({0, rows() - 1});
        // The drag covers 200 pixels upwards: in a table 480 high it runs from y 460 to y 260.
        ScreenDriver::swipe(table, QPoint(100, table->height() - 20), QPoint(100, table->height() - 220));
    }
    void tapItem(int row) { ScreenDriver::tapRow(list->childTableView(), {0, row}); }
    // QList::value gives a null pointer for a row outside the list where operator[] would not be
    // allowed, so a caller that dereferences the result must have waited for the row.
    std::shared_ptr<ContentModel> item(int row) const { return list->dataList().value(row); }
    // Compares with the one shared player, so a second player screen on top would not count.
    bool playerPushed() const { return top() == AudioViewController::shareAudioViewPlayer(); }
    // Keeps the order in which the requests were made, which lets a test compare the whole paging
    // sequence at once. A page number that is missing or not numeric becomes 0.
    static QList<int> pageNumbers(const QList<devserver::Request> &requests)
    {
        QList<int> pages;
        for (const auto &r : requests)
            pages << value(r, "pageNumber").toInt();
        return pages;
    }

    QPointer<EducationViewController> list;
};

// The requests are never cleared in this test, so every count includes the earlier loads. The full
// sequence of page numbers is 1, 2, 1, 2, 3.
TEST_F(EducationViewControllerTest, PagesOfThirtyUntilAShortOneWithTheCounterOnlyRising)
{
    openPaidList();
    EXPECT_EQ(list->title(), "安全儿歌第一辑");
    ASSERT_TRUE(waitForRows(30));
    // Audio addresses completed once on arrival: relative ones get the education base.
    EXPECT_EQ(item(0)->CONTENTAUDIO().toString(), ServerConfig::EducationBaseURL() + "upload/audio/lesson-01.mp3");
    EXPECT_EQ(item(2)->CONTENTAUDIO().toString(), "") << "an item without audio stays empty";
    pullUp();
    // The second page brings 10 items, which are added to the first 30. Row 30 is therefore the
    // 31st item, C0101-31.
    ASSERT_TRUE(waitForRows(40));
    EXPECT_EQ(item(30)->CONTENTCODE().toString(), "C0101-31");
    // Ten of thirty: the list is complete, and its footer starts nothing more.
    ASSERT_TRUE(waitFor([&] { return list->childTableView()->refreshFooter()->hasNoMoreData(); }));
    EXPECT_EQ(pageNumbers(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems)), (QList<int>{1, 2}));
    EXPECT_EQ(order(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems).last()), (QStringList{"pageSize", "pageNumber", "contentTitle", "columnsCode"}));

    // Pulling down starts again from the first page, and the list goes on again.
    list->childTableView()->scrollToRowAtIndexPath({0, 0});
    ScreenDriver::swipe(list->childTableView(), QPoint(100, 20), QPoint(100, 220));
    // The third request in all, after pages 1 and 2.
    ASSERT_TRUE(waitFor([&] { return requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems).size() == 3; }));
    EXPECT_EQ(value(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems).last(), "pageNumber"), "1");
    // The rows fall from 40 back to 30: a reload of the first page replaces the list and does not
    // add to it.
    EXPECT_TRUE(waitForRows(30));
    EXPECT_EQ(list->page(), 1);
    // The end mark is read only after the footer has come to rest, because the reload has to clear
    // what the short second page had set.
    ASSERT_TRUE(waitFor([&] { return !list->childTableView()->refreshFooter()->isRefreshing(); }));
    EXPECT_FALSE(list->childTableView()->refreshFooter()->hasNoMoreData());

    // A page without reply is not asked again: the next pull asks for the one after it.
    server().setReply(TeachingEndpoints::kCatalogueRole, "GET", TeachingEndpoints::kItems, noReply());
    // This pull asks for page 2 and gets no reply. The page counter has still moved on, which the
    // next pull shows by asking for page 3.
    pullUp();
    EXPECT_TRUE(waitForToast("网络不给力"));
    server().clearOverrides();
    clock->advance(2000); // the toast goes
    ASSERT_FALSE(list->childTableView()->refreshFooter()->isRefreshing()) << "a failed load ends its indicator";
    EXPECT_FALSE(list->childTableView()->refreshFooter()->hasNoMoreData()) << "no answer says nothing of the end";
    pullUp();
    ASSERT_TRUE(waitFor([&] { return requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems).size() == 5; }));
    // mid(3) skips the first three requests, pages 1, 2 and 1, and leaves the failed pull and the
    // one after it.
    EXPECT_EQ(pageNumbers(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems)).mid(3), (QList<int>{2, 3}));
    ASSERT_TRUE(waitFor([&] { return list->childTableView()->refreshFooter()->hasNoMoreData(); }));
    // The column has 40 items, so page 3 is empty. The 10 items of page 2 never arrived in this
    // round, which is why the count is 30 and not 40.
    EXPECT_EQ(rows(), 30) << "an empty page changes nothing";
}

TEST_F(EducationViewControllerTest, AFirstPageWithoutRowsLeavesTheListEmpty)
{
    // The reply is well formed but has no rows, so the expected toast is the one for missing data
    // and not the one for a failed load.
    server().setReply(TeachingEndpoints::kCatalogueRole, "GET", TeachingEndpoints::kItems, Reply::json(QVariantMap{{"rows", QVariantList{}}, {"total", 0}}));
    openPaidList();
    EXPECT_TRUE(waitForToast("没有数据"));
    EXPECT_EQ(rows(), 0);
}

TEST_F(EducationViewControllerTest, FreeItemsPlayAtOnceAndAnItemWithoutAudioSaysSo)
{
    openPaidList();
    ASSERT_TRUE(waitForRows(30));
    tapItem(0);
    ASSERT_TRUE(waitFor([&] { return playerPushed(); }));
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    EXPECT_EQ(player->model(), item(0));
    // The player receives the whole list with the tapped item, not just that item.
    EXPECT_EQ(player->dataList().size(), 30);
    EXPECT_TRUE(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck).isEmpty());
    nav->popViewControllerAnimated(false);
    testsupport::settle(50);
    EXPECT_EQ(AudioViewController::shareAudioViewPlayer(), player) << "the shared player outlives its pop";
    EXPECT_EQ(player->model(), item(0));
    // The player moves in the list's own rows: a page pulled up later is the player's too.
    pullUp();
    ASSERT_TRUE(waitForRows(40));
    // The lists hold shared pointers, so equality means that the player sees the same 40 objects
    // in the same order.
    EXPECT_EQ(player->dataList(), list->dataList());

    // Row 2 is the item whose audio address is empty. The player is not pushed for it, yet it
    // already holds the item afterwards.
    tapItem(2);
    ASSERT_TRUE(waitFor([&] { return alertWithMessage("没有音频数据") != nullptr; }));
    EXPECT_EQ(alertWithMessage("没有音频数据")->title(), "提示");
    EXPECT_EQ(top(), list.data());
    EXPECT_EQ(player->model(), item(2)) << "the player got the item before the check";
}

// A priced item without audio says so as a free one does, before any login, check or
// charge: there is nothing to buy.
TEST_F(EducationViewControllerTest, APricedItemWithoutAudioSaysSoWithoutACharge)
{
    for (const bool loggedIn : {true, false}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "logged out");
        // Both entries of the login are removed on each pass. The logged-in pass runs first, and
        // its login would otherwise still hold in the second.
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("OAUserDic");
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("loginState");
        if (loggedIn)
            logIn("U0004");
        server().clearRequests();
        // The price of 10 makes this a paid item, and the empty audio address must win over it.
        const QVariantMap silent{{"CONTENTCODE", "C0101-90"}, {"COLUMNSCODE", "C0101"}, {"CONTENTTITLE", "第9课 无声"},
                                 {"CONTENTAUDIO", ""}, {"INTEGRAL", 10}};
        server().setReply(TeachingEndpoints::kCatalogueRole, "GET", TeachingEndpoints::kItems, Reply::json(QVariantMap{{"rows", QVariantList{silent}}, {"total", 1}}));
        openPaidList();
        ASSERT_TRUE(waitForRows(1));
        tapItem(0);
        ASSERT_TRUE(waitFor([&] { return alertWithMessage("没有音频数据") != nullptr; }));
        // Gives a check or a charge sent after the alert time to be recorded before both lists are
        // expected to be empty.
        testsupport::settle(200);
        EXPECT_TRUE(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck).isEmpty());
        EXPECT_TRUE(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCharge).isEmpty()) << "charged for nothing to play";
        EXPECT_EQ(presentedRoot<LoginViewController>(), nullptr);
        EXPECT_EQ(top(), list.data());
        // Closes the alert through its real button. If it stayed open, the second pass would find
        // this alert and pass without one of its own.
        ScreenDriver::tap(alertWithMessage("没有音频数据")->findChild<QWidget *>("alertButton0"));
    }
}

TEST_F(EducationViewControllerTest, APaidItemWhileLoggedOutAsksForTheLogin)
{
    openPaidList();
    ASSERT_TRUE(waitForRows(30));
    // Row 4 is a priced item, and no login has taken place in this test.
    tapItem(4);
    ASSERT_TRUE(waitFor([&] { return presentedRoot<LoginViewController>() != nullptr; }));
    testsupport::settle(100);
    EXPECT_TRUE(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck).isEmpty());
    // The player is given the item before the login is asked for, so its model changes although
    // nothing is played.
    EXPECT_EQ(AudioViewController::shareAudioViewPlayer()->model(), item(4));
}

TEST_F(EducationViewControllerTest, APaidItemIsCheckedChargedOnceAndPlayed)
{
    logIn("U0004");
    openPaidList();
    ASSERT_TRUE(waitForRows(30));
    // Row 3 is the fourth item, so the check must carry the code C0101-04. This test sets no
    // replies of its own: the server has to remember the purchase for the second tap.
    tapItem(3);
    ASSERT_TRUE(waitFor([&] { return playerPushed(); }));
    const auto check = requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck);
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(order(check.first()), (QStringList{"userCode", "moduleType", "columnCode", "articleCode"}));
    EXPECT_EQ(value(check.first(), "articleCode"), "C0101-04");
    const auto charge = requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCharge);
    // The player appears only after the charge has succeeded, so by now exactly one charge must
    // have been recorded.
    ASSERT_EQ(charge.size(), 1);
    EXPECT_EQ(order(charge.first()), (QStringList{"columnName", "moduleName", "moduleType", "articleName", "articleCode",
                                                 "totalIntegral", "userCode", "integralDetailType", "columnCode"}));
    EXPECT_EQ(value(charge.first(), "totalIntegral"), "10");
    EXPECT_EQ(value(charge.first(), "userCode"), "U0004");
    EXPECT_EQ(value(charge.first(), "columnCode"), "C0101");
    // Bought: the next tap checks, gets 1 and plays without a charge.
    nav->popViewControllerAnimated(false);
    testsupport::settle(50);
    tapItem(3);
    ASSERT_TRUE(waitFor([&] { return playerPushed(); }));
    // Both counts cover the two taps together: the second adds a check, 1 to 2, and leaves the
    // charges at 1.
    EXPECT_EQ(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck).size(), 2);
    EXPECT_EQ(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCharge).size(), 1);
}

TEST_F(EducationViewControllerTest, EachPointsReplyHasItsOutcome)
{
    // `charges` is the exact number of charge requests expected. A null `toast` means that no
    // toast is looked for, not that its absence is checked; a null `alert` does require that the
    // recharge offer is absent.
    struct Case {
        const char *name;
        Reply check, charge;
        int charges;
        bool player;
        const char *toast;
        const char *alert;
    };
    // A check of 0 leads to the charge, and 2 ends the matter silently. A reply that is no number,
    // or is missing, must not be taken for 0, since that would charge the user. The same holds for
    // the charge: an object read as 0 would wrongly offer the recharge. Text is accepted when it
    // holds a number, as "1" does.
    const QList<Case> cases{
        {"check 2: nothing", Reply::json(2), Reply::json(1), 0, false, nullptr, nullptr},
        {"check 0, charge 0: the recharge offer", Reply::json(0), Reply::json(0), 1, false, nullptr, "您的积分余额不足，是否充值"},
        {"check 0, charge -1: failed", Reply::json(0), Reply::json(-1), 1, false, "操作失败", nullptr},
        {"check 0, charge as text 1", Reply::json(0), Reply::json("1"), 1, true, nullptr, nullptr},
        {"check 0, charge 7: nothing", Reply::json(0), Reply::json(7), 1, false, nullptr, nullptr},
        {"check without reply: no charge", noReply(), Reply::json(1), 0, false, "网络不给力", nullptr},
        {"check an object: no charge", Reply::json(QVariantMap{{"result", 1}}), Reply::json(1), 0, false, "网络不给力", nullptr},
        {"check a list: no charge", Reply::json(QVariantList{1}), Reply::json(1), 0, false, "网络不给力", nullptr},
        {"check null: no charge", Reply::json(QVariant::fromValue(nullptr)), Reply::json(1), 0, false, "网络不给力", nullptr},
        {"check other text: no charge", Reply::json("yes"), Reply::json(1), 0, false, "网络不给力", nullptr},
        {"charge without reply: no recharge offer", Reply::json(0), noReply(), 1, false, "网络不给力", nullptr},
        {"charge an object: no recharge offer", Reply::json(0), Reply::json(QVariantMap{{"a", 0}}), 1, false, "网络不给力", nullptr},
    };
    // Both answers are overridden in each case, so this user's own balance plays no part in the
    // outcome.
    logIn("U0005");
    openPaidList();
    ASSERT_TRUE(waitForRows(30));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        // Both replies are set before the tap, because a check of 0 is followed by the charge
        // without any further action here.
        server().setReply(TeachingEndpoints::kItemPointsRole, "GET", TeachingEndpoints::kItemCheck, c.check);
        server().setReply(TeachingEndpoints::kItemPointsRole, "POST", TeachingEndpoints::kItemCharge, c.charge);
        tapItem(5);
        ASSERT_TRUE(waitFor([&] { return !requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck).isEmpty(); }));
        // A charge the case expects is waited for (a busy machine sends it late); then a
        // moment more shows that nothing else goes out.
        if (c.charges > 0) {
            EXPECT_TRUE(waitFor([&] { return requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCharge).size() >= c.charges; }));
        }
        if (c.player) {
            EXPECT_TRUE(waitFor([&] { return playerPushed(); }));
        }
        testsupport::settle(300);
        EXPECT_EQ(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCharge).size(), c.charges);
        EXPECT_EQ(playerPushed(), c.player);
        if (c.toast) {
            EXPECT_TRUE(waitForToast(c.toast));
        }
        EXPECT_EQ(alertWithMessage("您的积分余额不足，是否充值") != nullptr, c.alert != nullptr);
        // Button 0 of the recharge offer is the cancel button, so closing it this way does not
        // open the payment screen.
        for (auto *a : platform::AlertView::visibleAlerts())
            a->pressButton(0);
        // The next case taps a row of the list, which must be on top again.
        if (playerPushed()) {
            nav->popViewControllerAnimated(false);
            testsupport::settle(50);
        }
        // Several neighbouring cases expect the same network toast. Letting it expire makes each
        // of them show its own.
        clock->advance(2000);
    }
}

TEST_F(EducationViewControllerTest, ShortPointsOfferTheRechargeAndItsConfirmOpensIt)
{
    logIn("U0005"); // no points
    openPaidList();
    ASSERT_TRUE(waitForRows(30));
    // No replies are overridden here, so the offer comes from the server's own verdict on a user
    // without points.
    tapItem(4);
    ASSERT_TRUE(waitFor([&] { return alertWithMessage("您的积分余额不足，是否充值") != nullptr; }));
    platform::AlertView *alert = alertWithMessage("您的积分余额不足，是否充值");
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->buttonTitles(), (QStringList{"取消", "确定"}));
    // Button 1 is the confirming one, as the titles just checked show.
    alert->pressButton(1);
    ASSERT_TRUE(waitFor([&] { return presentedRoot<PayViewController>() != nullptr; }));
    EXPECT_FALSE(playerPushed());
}

TEST_F(EducationViewControllerTest, TheBottomBarOpensTheColumnsOwnLists)
{
    openPaidList();
    ASSERT_TRUE(waitForRows(30));
    struct Case {
        const char *title;
        // Each function casts to the one screen it expects. A different screen gives an invalid
        // QVariant, so the comparison with "C0101" catches a wrong screen and a wrong column
        // alike.
        std::function<QVariant(platform::ViewController *)> columnOf; // invalid: another screen
    };
    const QList<Case> cases{
        {"我的收藏", [](platform::ViewController *vc) {
             auto *s = qobject_cast<CollectionListViewController *>(vc);
             return s ? s->columnsCode() : QVariant();
         }},
        {"我的下载", [](platform::ViewController *vc) {
             auto *s = qobject_cast<DownLoadListViewController *>(vc);
             return s ? s->columnsCode() : QVariant();
         }},
        {"我的录音", [](platform::ViewController *vc) {
             auto *s = qobject_cast<RecordListViewController *>(vc);
             return s ? s->columnsCode() : QVariant();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(ScreenDriver::tapText(c.title));
        ASSERT_TRUE(waitFor([&] { return top() != list; }));
        EXPECT_EQ(c.columnOf(top()), QVariant("C0101"));
        // Returning to the list uncovers the bottom bar, which the next case taps.
        nav->popViewControllerAnimated(false);
        testsupport::settle(50);
    }
}

// Adds the menu and playback steps to the list's fixture. Both helpers act on the current `list`,
// so openPaidList and its rows must come first.
class SleepTimerTest : public EducationViewControllerTest {
protected:
    // Opens the menu with the clock button and chooses an entry as a person would.
    void choose(const QString &entry)
    {
        ScreenDriver::tap(ScreenDriver::findByName("timeButton"));
        // A failed ASSERT in a helper returns from the helper only, and the calling test carries
        // on. The first failure reported is then the one to look at.
        ASSERT_EQ(platform::PopupMenu::visibleMenus().size(), 1);
        platform::PopupMenu *menu = platform::PopupMenu::visibleMenus().first();
        // The entry must match exactly, including the leading space of the cancel entry. Text that
        // is not in the menu gives -1, which the next check stops before it is used as an index.
        const int index = int(menu->entries().indexOf(entry));
        ASSERT_GE(index, 0);
        ScreenDriver::tap(menu->entryButton(index));
        EXPECT_TRUE(platform::PopupMenu::visibleMenus().isEmpty());
    }
    // The shared player, playing the list's first item: opened by a tap and left with the
    // swipe-back, which keeps it. Its audio never arrives, so it never ends by itself.
    AudioViewController *playing()
    {
        AudioViewController *player = AudioViewController::shareAudioViewPlayer();
        // The player keeps its audio between calls, so the tap is needed only the first time.
        // Later calls, as in a loop over several lengths, just start it again.
        if (!player->musicPlayer()) {
            // The reply has to be set before the tap, which is what makes the player ask for the
            // audio.
            server().setReply("education", "GET", "/qovd_cms/upload/audio/lesson-01.mp3", Reply::never());
            ScreenDriver::tapRow(list->childTableView(), {0, 0});
            EXPECT_TRUE(waitFor([&] { return top() == player && player->musicPlayer(); }));
            nav->popViewControllerAnimated(false);
            testsupport::settle(50);
        }
        // Needed on each call, because a timer that ran out has left the player paused.
        player->play();
        return player;
    }
};

TEST_F(SleepTimerTest, TheMenuHasItsFourEntriesAtTheClock)
{
    openPaidList();
    ASSERT_TRUE(waitForRows(30));
    ScreenDriver::tap(ScreenDriver::findByName("timeButton"));
    ASSERT_EQ(platform::PopupMenu::visibleMenus().size(), 1);
    platform::PopupMenu *menu = platform::PopupMenu::visibleMenus().first();
    EXPECT_EQ(menu->entries(), (QStringList{"定时10分钟", "定时30分钟", "定时60分钟", " 取消定时"}));
    // The division is done on integers: 320 * 7 / 8 is 2240 / 8, which puts the anchor at x 280, y
    // 64.
    EXPECT_EQ(menu->anchor(), QPoint(320 * 7 / 8, 64));
    EXPECT_TRUE(menu->entryButton(0)->font().bold());
    EXPECT_EQ(menu->entryButton(0)->font(), platform::Fonts::bold(16));
    // A tap beside the box closes it without a choice.
    const QPoint beside(10, 400);
    // If the box covered this point, the tap would land inside the menu and the test would prove
    // nothing.
    ASSERT_FALSE(menu->boxGeometry().contains(beside));
    // The press alone may close and delete the menu, so the release is sent only while the guard
    // still holds it.
    QPointer<platform::PopupMenu> guard(menu);
    ScreenDriver::pressAt(menu, beside);
    if (guard)
        ScreenDriver::releaseAt(menu, beside);
    testsupport::settle(50);
    EXPECT_TRUE(platform::PopupMenu::visibleMenus().isEmpty());
    // Opening and closing the menu creates no timer; only a choice does.
    EXPECT_EQ(list->sleepTimer(), nullptr);
}

TEST_F(SleepTimerTest, EachLengthPausesThePlayerWhenItHasPassed)
{
    struct Case {
        const char *entry;
        int seconds;
    };
    const QList<Case> cases{{"定时10分钟", 600}, {"定时30分钟", 1800}, {"定时60分钟", 3600}};
    openPaidList();
    ASSERT_TRUE(waitForRows(30));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        AudioViewController *player = playing();
        choose(c.entry);
        EXPECT_TRUE(waitForToast(c.entry));
        // For the first case this moves the clock by 599,000 ms, and the next step completes
        // 600,000. Checking on both sides shows that the pause comes neither early nor late.
        clock->advance(qint64(c.seconds - 1) * 1000);
        EXPECT_TRUE(player->isPlaying()) << "one second before";
        clock->advance(1000);
        EXPECT_FALSE(player->isPlaying());
        testsupport::settle(20);
        // The timer object stays with the list after it has run out, so what tells a finished
        // timer from a running one is isCounting, not a null pointer.
        ASSERT_NE(list->sleepTimer(), nullptr);
        EXPECT_FALSE(list->sleepTimer()->isCounting()) << "the timer stopped when it paused";
    }
}

TEST_F(SleepTimerTest, AChoiceWhileCountingRestartsTheCountAndCancelStopsItWithoutPausing)
{
    openPaidList();
    ASSERT_TRUE(waitForRows(30));
    AudioViewController *player = playing();
    choose("定时10分钟");
    // The extra half second makes the second choice fall between two whole seconds of the first
    // count.
    clock->advance(300 * 1000 + 500);
    choose("定时30分钟");
    // Within one second of 30 minutes after the second choice.
    clock->advance(1799 * 1000 - 1000);
    EXPECT_TRUE(player->isPlaying());
    clock->advance(2000);
    EXPECT_FALSE(player->isPlaying());

    // The finished timer has paused the player, so it must play again before the cancel can be
    // shown to leave it alone.
    player->play();
    choose("定时10分钟");
    clock->advance(60 * 1000);
    choose(" 取消定时");
    EXPECT_TRUE(waitForToast(" 取消定时"));
    EXPECT_TRUE(player->isPlaying());
    // One hour is far more than the 540 s that were left of the cancelled count, so a timer still
    // running would have paused the player by now.
    clock->advance(3600 * 1000);
    EXPECT_TRUE(player->isPlaying()) << "the count has stopped";
    // Cancelling with no timer running changes nothing.
    choose(" 取消定时");
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(SleepTimerTest, TheCountGoesOnAfterTheListIsLeft)
{
    openPaidList(true);
    ASSERT_TRUE(waitForRows(30));
    AudioViewController *player = playing();
    choose("定时10分钟");
    // Taken while the list still exists, because the timer can no longer be reached through `list`
    // once the screen is gone.
    QPointer<SleepTimer> timer = list->sleepTimer();
    nav->popViewControllerAnimated(false); // the list is left and goes
    testsupport::settle(50);
    // Objects released with deleteLater go only when their deferred delete event is handled.
    // Sending those events here makes the null check certain and not a matter of timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    // The whole ten minutes pass after the list has gone, so only a timer that lives on without
    // its screen can pause the player.
    clock->advance(600 * 1000);
    EXPECT_FALSE(player->isPlaying());
    // The timer is also deleted through a posted event, so the events are sent once more after it
    // has paused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(timer.isNull()) << "a released timer goes once it has paused";
}

} // namespace
