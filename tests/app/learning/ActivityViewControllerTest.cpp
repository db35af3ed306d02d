/*
 * Drives the list of exam activities and its history counterpart against the development server,
 * checking both the requests sent and the rows, dates, toasts and empty states shown. Most tests
 * go through openList(), which returns once the reply has arrived and the screen has settled. A
 * test that needs another reply sets it on the server before a screen opens, because the request
 * goes out on opening. Reply overrides, the forced network status and shown toasts outlast a
 * single screen, so cases clear or replace them between rounds.
 */
#include "ExamScreenTest.h"

#include "account/LoginViewController.h"
#include "learning/ActivityViewController.h"
#include "learning/ExamPaperViewController.h"
#include "learning/HistoryAcitivityViewController.h"
#include "learning/SubjectCell.h"

#include <QLabel>

namespace {

namespace ExamEndpoints = devserver::ExamEndpoints;
using testsupport::ScreenDriver;

class ActivityViewControllerTest : public ExamScreenTest {
protected:
    ActivityViewController *openList()
    {
        // Counted before the push, so that requests of screens opened earlier in the same test do
        // not end the wait below.
        const int before = requestsTo(ExamEndpoints::kSubjects).size();
        auto *screen = push(new ActivityViewController);
        // An ASSERT cannot be used in a function that returns a value; a missing reply is recorded
        // as a failure and the screen is still handed back.
        EXPECT_TRUE(waitForReply(ExamEndpoints::kSubjects, before));
        ScreenDriver::settle();
        return screen;
    }
    static SubjectCell *subjectCell(platform::TableView *table, int row)
    {
        // Null when the row holds another kind of cell, such as the history entry, so callers
        // check the result before using it.
        return dynamic_cast<SubjectCell *>(table->cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(ActivityViewControllerTest, ListsTheCurrentActivitiesWithTheirDatesAndTheHistoryRowLast)
{
    auto *screen = openList();
    EXPECT_EQ(screen->title(), "答题活动");
    const auto sent = requestsTo(ExamEndpoints::kSubjects);
    // Has to stop the test on a mismatch, since first() below needs a non-empty list.
    ASSERT_EQ(sent.size(), 1) << "one slash after the base, one request";
    EXPECT_EQ(sent.first().method, "GET");
    EXPECT_EQ(sent.first().query.value("mobileType"), "ios");
    // The absence of isHistory is what tells this request from the one of the history screen,
    // which sends "1" to the same address.
    EXPECT_FALSE(sent.first().query.contains("isHistory"));

    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3) << "two activities and the history entry";
    SubjectCell *first = subjectCell(screen->tableView(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->subjectNameLabel()->text(), "校园安全闯关赛");
    EXPECT_EQ(first->beginTimeLabel()->text(), "2025.12.01");
    EXPECT_EQ(first->endTimeLabel()->text(), "2026.12.31");
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({0, 0}).height(), 110);
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({0, 2}).height(), 40);
    QWidget *history = ScreenDriver::findByName("historyEntry", screen->view());
    ASSERT_NE(history, nullptr);
    // The entry's position is relative to its own parent, so it is mapped into the table before
    // the two centres are compared.
    const QRect onTable(history->mapTo(screen->tableView(), QPoint(0, 0)), history->size());
    EXPECT_EQ(onTable.size(), QSize(140, 33));
    // QRect::center() rounds down for an even width. In a table 320 wide the entry spans x = 90 to
    // 229, its centre is reported as 159, and adding 1 gives 160, half the table.
    EXPECT_EQ(onTable.center().x() + 1, screen->tableView()->width() / 2) << "centred across the row";
}

TEST_F(ActivityViewControllerTest, DatesAreDaysInTheDeviceTimeZone)
{
    struct Case {
        const char *name;
        // A QVariant lets one table hold numbers as well as text, as the server may send either.
        QVariant begin;
        const char *text;
    };
    // The first value is 2025-11-30 16:00 UTC, which is midnight of 1 December at UTC+8, so a date
    // computed in UTC would show 2025.11.30. The third is eight hours later. Zero is a real date
    // and must not be treated as missing, while text that is no number gives an empty label.
    const QList<Case> cases{
        {"16:00 UTC is the next day in Shanghai", 1764518400000LL, "2025.12.01"},
        {"the start of 1970", 0, "1970.01.01"},
        {"milliseconds as text", "1764547200000", "2025.12.01"},
        {"no number", "soon", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(ExamEndpoints::kRole, "GET", ExamEndpoints::kSubjects,
                          devserver::Reply::json(QVariantMap{
                              {"result", QVariantList{QVariantMap{{"SUBJECTNAME", "x"}, {"BEGINTIME", c.begin}}}}}));
        auto *screen = openList();
        SubjectCell *cell = subjectCell(screen->tableView(), 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->beginTimeLabel()->text(), c.text);
        // Returns to the root so that the next round opens a new list, which asks again and gets
        // that round's reply.
        nav->popToRootViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

TEST_F(ActivityViewControllerTest, FailuresEmptyListsAndUnreachableNetwork)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
        const char *toast; // nullptr: none
        int rows;          // -1: the empty state replaces the list
    };
    // A dropped connection leaves the table with the history row alone, hence 1. A reply without a
    // usable list brings the empty state instead. In the last case 7 is skipped, and the one
    // object plus the history row make 2.
    const QList<Case> cases{
        {"the server is down", devserver::Reply::drop(), "请求超时", 1},
        {"an empty list", devserver::Reply::json(QVariantMap{{"result", QVariantList{}}}), nullptr, -1},
        {"no result at all", devserver::Reply::json(QVariantMap{}), nullptr, -1},
        {"a result that is not a list", devserver::Reply::json(QVariantMap{{"result", "busy"}}), nullptr, -1},
        {"a reply that is not an object", devserver::Reply::json(QVariantList{1, 2}), nullptr, -1},
        {"elements that are no object are skipped",
         devserver::Reply::json(QVariantMap{{"result", QVariantList{7, QVariantMap{{"SUBJECTNAME", "A"}}}}}), nullptr, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(ExamEndpoints::kRole, "GET", ExamEndpoints::kSubjects, c.reply);
        auto *screen = openList();
        if (c.toast) {
            EXPECT_TRUE(waitForToast(c.toast));
        }
        if (c.rows < 0) {
            ASSERT_NE(screen->emptyView(), nullptr);
            EXPECT_FALSE(screen->tableView()->isVisible());
            EXPECT_TRUE(ScreenDriver::isShowing("亲~暂时没有活动哟"));
            EXPECT_TRUE(ScreenDriver::isShowing("UNDER CONSTRUCTION"));
        } else {
            EXPECT_EQ(screen->emptyView(), nullptr);
            EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), c.rows);
        }
        nav->popToRootViewControllerAnimated(false);
        // A toast left on show could otherwise satisfy a later waitForToast.
        clearToasts();
    }

    // Without a network nothing is asked.
    server().clearOverrides();
    platform::Reachability::setForcedStatus(platform::Reachability::NotReachable);
    const int before = server().requestCount();
    // openList() would not do here, because it waits for a reply and no request is made.
    auto *screen = push(new ActivityViewController);
    EXPECT_TRUE(waitForToast("无网络连接"));
    // The absence of a request cannot be waited for, so a stray one gets 200 ms to reach the
    // server before the counts are compared.
    testsupport::settle(200);
    EXPECT_EQ(server().requestCount(), before);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1) << "the history entry alone";
}

TEST_F(ActivityViewControllerTest, TheHistoryListsPastActivitiesAndSaysWhenThereAreNone)
{
    auto *screen = openList();
    const int before = requestsTo(ExamEndpoints::kSubjects).size();
    // Row 2 follows the two activities and is the history entry.
    ScreenDriver::tapRow(screen->tableView(), {0, 2});
    ASSERT_TRUE(testsupport::waitFor([&] { return dynamic_cast<HistoryAcitivityViewController *>(nav->topViewController()); }));
    auto *history = static_cast<HistoryAcitivityViewController *>(nav->topViewController());
    ASSERT_TRUE(waitForReply(ExamEndpoints::kSubjects, before));
    EXPECT_EQ(history->title(), "历史答题");
    // last() picks the history's request, since the list has already sent its own to the same
    // address.
    EXPECT_EQ(requestsTo(ExamEndpoints::kSubjects).last().query.value("isHistory"), "1");
    EXPECT_EQ(requestsTo(ExamEndpoints::kSubjects).last().query.value("mobileType"), "ios");
    ScreenDriver::settle();
    // Unlike the current list, the history has no extra row at the end, so the count equals the
    // number of activities.
    ASSERT_EQ(history->tableView()->numberOfRowsInSection(0), 1);
    auto *cell = dynamic_cast<SubjectCell *>(history->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->subjectNameLabel()->text(), "防溺水知识问答");

    struct Case {
        const char *name;
        devserver::Reply reply;
        const char *toast;
    };
    const QList<Case> cases{
        {"an empty list", devserver::Reply::json(QVariantMap{{"result", QVariantList{}}}), "没有历史活动！"},
        {"the server is down", devserver::Reply::drop(), "请求超时"},
    };
    // The history does not look at the network's state: it asks and reports.
    platform::Reachability::setForcedStatus(platform::Reachability::NotReachable);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        server().setReply(ExamEndpoints::kRole, "GET", ExamEndpoints::kSubjects, c.reply);
        const int sent = requestsTo(ExamEndpoints::kSubjects).size();
        auto *again = push(new HistoryAcitivityViewController);
        ASSERT_TRUE(waitForReply(ExamEndpoints::kSubjects, sent));
        EXPECT_TRUE(waitForToast(c.toast));
        EXPECT_EQ(again->tableView()->numberOfRowsInSection(0), 0);
        // Removes just the screen pushed in this round; the history opened by the tap stays
        // beneath it.
        nav->popViewControllerAnimated(false);
    }
}

TEST_F(ActivityViewControllerTest, ASubjectTapNeedsALoginAndThenOpensItsPapers)
{
    auto *screen = openList();
    // Counts requests to all addresses, so that any request caused by the tap shows up.
    const int before = server().requestCount();
    ScreenDriver::tapRow(screen->tableView(), {0, 0});
    ASSERT_TRUE(testsupport::waitFor([] { return dynamic_cast<LoginViewController *>(ScreenDriver::visibleScreen()); }));
    auto *login = ScreenDriver::visibleScreen();
    EXPECT_NE(dynamic_cast<BaseNavigationController *>(login->navigationController()), nullptr)
        << "the login comes in a stack of its own";
    EXPECT_EQ(nav->topViewController(), screen) << "nothing else opened";
    testsupport::settle(200);
    EXPECT_EQ(server().requestCount(), before) << "nothing asked";
    // The login was presented over the list and has to go before the list can be tapped again.
    screen->dismissViewControllerAnimated(false);
    ScreenDriver::settle();

    logIn("U0004");
    // The second row is used so that a screen that passed on the first activity regardless of the
    // row would fail.
    ScreenDriver::tapRow(screen->tableView(), {0, 1});
    ASSERT_TRUE(testsupport::waitFor([&] { return dynamic_cast<ExamPaperViewController *>(nav->topViewController()); }));
    auto *papers = static_cast<ExamPaperViewController *>(nav->topViewController());
    EXPECT_EQ(papers->subjectId(), "S002");
    ASSERT_NE(papers->subModel(), nullptr);
    EXPECT_EQ(papers->subModel()->SUBJECTNAME().toString(), "交通安全知识竞赛");
}

} // namespace
