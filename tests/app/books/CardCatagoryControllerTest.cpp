/*
 * Exercises the grid of picture cards: how its pages grow and start again, and what a tap on a
 * card leads to. A tap first asks whether cards cost points, then, for a logged-in person, asks
 * for the paid state, and ends in the reader, the login, or a prompt that charges or leads to the
 * recharge. The tests set the server's price, the points and the login before they tap, and read
 * the outcome from the screen on top and from the requests recorded. That record grows through a
 * test, so counts are compared with earlier ones or rely on the order of cases.
 */
#include "CardScreenTest.h"

#include "account/LoginViewController.h"
#include "books/CardCatagoryController.h"
#include "books/MainCoverController.h"
#include "payment/BuyTipsAlertView.h"
#include "payment/PayViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>

namespace {

namespace CardStoreEndpoints = devserver::CardStoreEndpoints;
using testsupport::ScreenDriver;

class CardCatagoryControllerTest : public CardScreenTest {
protected:
    CardCatagoryController *open(const QString &code)
    {
        // Taken before the screen is made, so that the wait below needs one request more and is
        // not satisfied by an earlier list's.
        const qsizetype before = requestsTo(CardStoreEndpoints::kCardList).size();
        auto *list = showOnStack(new CardCatagoryController(code));
        EXPECT_TRUE(waitForRequests(CardStoreEndpoints::kCardList, before + 1));
        testsupport::waitFor([&] { return ScreenDriver::overlays().isEmpty(); });
        ScreenDriver::settle();
        return list;
    }
    QStringList pagesAsked()
    {
        QStringList pages;
        for (const auto &r : requestsTo(CardStoreEndpoints::kCardList))
            pages << r.query.value("pageNumber").toString();
        return pages;
    }
    void tapCard(CardCatagoryController *list, int index)
    {
        auto *grid = list->collectionView();
        // The frame is in the grid's content coordinates, while a click needs a point in the
        // visible widget. A card centred at y 500 in a grid scrolled by 450 is clicked at y 50, so
        // the card must be in view.
        ScreenDriver::click(grid, grid->frameForItemAtIndexPath({0, index}).center() - grid->contentOffset());
        ScreenDriver::settle();
    }
    // Null whenever another screen is on top, so it serves both as a question and as access to the
    // reader.
    static MainCoverController *readerOnTop() { return dynamic_cast<MainCoverController *>(ScreenDriver::visibleScreen()); }
};

TEST_F(CardCatagoryControllerTest, PagesOfThreeHundredGrowOnPullUpUntilAShortOneAndAPullDownStartsAgain)
{
    auto *list = open("numbers");
    EXPECT_EQ(pagesAsked(), QStringList{"1"});
    // The raw query is compared, which fixes the order of the parameters as well as their values.
    EXPECT_EQ(requestsTo(CardStoreEndpoints::kCardList).first().rawQuery, "pageSize=300&pageNumber=1&categoryCode=numbers");
    EXPECT_EQ(list->dataList().size(), 300);
    // Wheel to the end and on: the footer asks for the next page.
    auto *grid = list->collectionView();
    // Each turn is worth six notches (6 × 120). The loop ends as soon as the second request is
    // recorded, and 400 turns are the limit if none comes.
    for (int i = 0; i < 400 && requestsTo(CardStoreEndpoints::kCardList).size() == 1; ++i)
        ScreenDriver::wheelAt(grid, QPoint(grid->width() / 2, grid->height() / 2), -720);
    ASSERT_TRUE(waitForRequests(CardStoreEndpoints::kCardList, 2));
    // The request is recorded before its reply reaches the list, so the size is waited for: 300 +
    // 50.
    testsupport::waitFor([&] { return list->dataList().size() == 350; });
    EXPECT_EQ(list->dataList().size(), 350);
    // Fifty of three hundred: the category is complete, and its footer starts nothing.
    EXPECT_EQ(list->footer()->state(), platform::RefreshControl::State::NoMoreData);
    // Had this asked for a page, a "3" would stand between "2" and the last "1" in the pages
    // checked below.
    list->footer()->beginRefreshing();
    // Back to the top and pull down.
    grid->setContentOffset(QPoint(0, 0));
    ScreenDriver::swipe(grid, QPoint(grid->width() / 2, 20), QPoint(grid->width() / 2, 300));
    ASSERT_TRUE(waitForRequests(CardStoreEndpoints::kCardList, 3));
    // currentPage() is the page to ask for next, so it goes back to 2 once page 1 has been taken
    // in.
    testsupport::waitFor([&] { return list->currentPage() == 2; });
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "1"}));
    EXPECT_EQ(list->dataList().size(), 300) << "page 1 replaces the list";
    // Page 1 is full again with its 300 cards, so the end reached earlier no longer holds and the
    // footer can ask once more.
    EXPECT_EQ(list->footer()->state(), platform::RefreshControl::State::Idle);
    EXPECT_EQ(list->header()->state(), platform::RefreshControl::State::Idle);
}

TEST_F(CardCatagoryControllerTest, AFailedPageIsNotAskedAgainAndWrongShapesLeaveTheListAsItWas)
{
    server().setReply("card", "GET", CardStoreEndpoints::kCardList, devserver::Reply::json(QVariantList{1, 2}));
    auto *list = open("fruit");
    EXPECT_TRUE(list->dataList().isEmpty());
    // The number moves on although the reply held no usable list; the next pull therefore asks for
    // page 2.
    EXPECT_EQ(list->currentPage(), 2);
    EXPECT_TRUE(ScreenDriver::overlays().isEmpty());
    // Takes the bad reply away, so that page 2 is answered normally.
    server().clearOverrides();
    list->footer()->beginRefreshing();
    ASSERT_TRUE(waitForRequests(CardStoreEndpoints::kCardList, 2));
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2"}));
}

TEST_F(CardCatagoryControllerTest, TheTrialOpensTheReaderWithoutAnyPointsRequest)
{
    auto *list = open("fruit");
    ScreenDriver::tap(ScreenDriver::findByName("tryButton"));
    auto *reader = readerOnTop();
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->isTry());
    // The trial goes to the reader directly, past both questions a tapped card leads to.
    EXPECT_TRUE(requestsTo(CardStoreEndpoints::kNeedPoints).isEmpty());
    EXPECT_TRUE(requestsTo(CardStoreEndpoints::kPaidState).isEmpty());
    Q_UNUSED(list)
}

TEST_F(CardCatagoryControllerTest, ThePointsCheckDecidesBetweenReaderLoginPromptChargeAndRecharge)
{
    struct Case {
        const char *name;
        const char *need;   // the server's setting
        bool loggedIn;
        int points;         // given before the tap
        const char *outcome;
    };
    // The order counts, because the record is not cleared between cases. The two logged-out cases
    // expect no request for the paid state at all, so they precede those that make one, and the
    // recharge case expects no charge, so it precedes the one that pays. The points 9 and 10 lie
    // on both sides of the price: ten is already enough.
    const QList<Case> cases{
        {"free cards, logged out", "2", false, 0, "reader"},
        {"costly cards, logged out", "1", false, 0, "login"},
        {"costly cards, too few points", "1", true, 9, "recharge"},
        {"costly cards, exactly enough", "1", true, 10, "charged"},
    };
    int user = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The login is kept in the user defaults, so it is removed before each case and set again
        // only where the case asks for it.
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("loginState");
        // A code of its own for each case, U-card-1 to U-card-4, keeps points given in one from
        // counting in another.
        const QString code = QStringLiteral("U-card-%1").arg(++user);
        if (c.loggedIn)
            logIn(code);
        givePoints(code, c.points);
        cardsCost(c.need);
        auto *list = open("fruit");
        tapCard(list, 2);
        const QString outcome = c.outcome;
        if (outcome == "reader") {
            ASSERT_TRUE(testsupport::waitFor([&] { return readerOnTop() != nullptr; }));
            EXPECT_EQ(readerOnTop()->catagoryCode(), "fruit");
            EXPECT_TRUE(requestsTo(CardStoreEndpoints::kPaidState).isEmpty());
            continue;
        }
        if (outcome == "login") {
            ASSERT_TRUE(testsupport::waitFor([&] { return dynamic_cast<LoginViewController *>(ScreenDriver::visibleScreen()); }));
            EXPECT_TRUE(requestsTo(CardStoreEndpoints::kPaidState).isEmpty());
            continue;
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return list->prompt() != nullptr && list->prompt()->isVisible(); }));
        const auto asked = requestsTo(CardStoreEndpoints::kPaidState);
        ASSERT_FALSE(asked.isEmpty());
        // The last request is this case's own; the record may also hold that of the case before.
        EXPECT_EQ(asked.last().query.value("userCode").toString(), code);
        EXPECT_EQ(list->prompt()->buyItemName()->text().contains("看图识物"), true) << list->prompt()->buyItemName()->text().toStdString();
        // Searched inside the prompt only, so a button of the same name elsewhere on the screen is
        // not taken.
        auto *buy = ScreenDriver::findByName("buyButton", list->prompt());
        ASSERT_NE(buy, nullptr);
        if (outcome == "recharge") {
            EXPECT_FALSE(list->isEnough());
            ScreenDriver::tap(buy);
            EXPECT_TRUE(testsupport::waitFor([&] { return dynamic_cast<PayViewController *>(ScreenDriver::visibleScreen()); }));
            EXPECT_NE(list->prompt(), nullptr) << "the prompt stays under the recharge";
            EXPECT_TRUE(requestsTo(CardStoreEndpoints::kCharge).isEmpty());
            continue;
        }
        EXPECT_TRUE(list->isEnough());
        // Two quick presses: one charge.
        ScreenDriver::tap(buy, ScreenDriver::AfterTap::DoNotSettle);
        ScreenDriver::tap(buy, ScreenDriver::AfterTap::DoNotSettle);
        ASSERT_TRUE(testsupport::waitFor([&] { return readerOnTop() != nullptr; }));
        // The reader can appear before a second charge would be recorded, so some time passes
        // before the requests are counted.
        testsupport::settle(200);
        EXPECT_EQ(requestsTo(CardStoreEndpoints::kCharge).size(), 1);
        EXPECT_EQ(requestsTo(CardStoreEndpoints::kCharge).first().form.value("integralDetailType").toString(), "2");
        EXPECT_EQ(list->prompt(), nullptr) << "a paid prompt goes";
    }
}

TEST_F(CardCatagoryControllerTest, AFailedChargeSaysSoAndOddPointsRepliesDoNothingOrOpenTheReader)
{
    logIn("U-card-fail");
    // Fifty points are well above the ten that suffice, so only the server's reply can make the
    // charge fail.
    givePoints("U-card-fail", 50);
    auto *list = open("fruit");
    server().setReply("card", "POST", CardStoreEndpoints::kCharge, devserver::Reply::json(QVariantMap{{"result", 1}})); // a number, not "1"
    tapCard(list, 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return list->prompt() != nullptr; }));
    ScreenDriver::tap(ScreenDriver::findByName("buyButton", list->prompt()));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(platform::AlertView::visibleAlerts().last()->title(), "购买失败！");
    EXPECT_NE(list->prompt(), nullptr);
    // The alert is closed first, so that the tap on the cancel button reaches the prompt.
    platform::AlertView::visibleAlerts().last()->pressButton(0);
    // Cancel removes the prompt.
    ScreenDriver::tap(ScreenDriver::findByName("cancelButton", list->prompt()));
    testsupport::waitFor([&] { return list->prompt() == nullptr; });
    EXPECT_EQ(list->prompt(), nullptr);

    struct Case {
        const char *name;
        devserver::Reply need;
        devserver::Reply paid;
        bool opensReader;
    };
    // Two different rules: unless the first reply is the text "1", nothing opens, so a number 1 or
    // silence leaves the grid. Once it is "1", a paid state that is missing or unknown, such as
    // "7", opens the reader.
    const QList<Case> cases{
        {"need as a number", devserver::Reply::json(QVariantMap{{"result", 1}}), devserver::Reply::json(0), false},
        {"need unanswered", devserver::Reply::drop(), devserver::Reply::json(0), false},
        {"paid state unanswered", devserver::Reply::json(QVariantMap{{"result", "1"}}), devserver::Reply::drop(), true},
        {"paid state other", devserver::Reply::json(QVariantMap{{"result", "1"}}), devserver::Reply::json(QVariantMap{{"result", "7"}}), true},
    };
    for (const Case &c : cases) {
        server().setReply("card", "GET", CardStoreEndpoints::kNeedPoints, c.need);
        server().setReply("card", "GET", CardStoreEndpoints::kPaidState, c.paid);
        const qsizetype before = requestsTo(CardStoreEndpoints::kNeedPoints).size();
        tapCard(list, 1);
        waitForRequests(CardStoreEndpoints::kNeedPoints, before + 1);
        // Two of the cases expect nothing to happen, so there is no event to wait for; a fixed
        // time lets a wrongly opened reader appear.
        testsupport::settle(300);
        EXPECT_EQ(readerOnTop() != nullptr, c.opensReader) << c.name;
        if (readerOnTop()) {
            // The grid must be on top again, or the next case would tap on the reader and find it
            // already open.
            list->navigationController()->popViewControllerAnimated(false);
            ScreenDriver::settle();
        }
    }
}

} // namespace
