/*
 * Tests the screen that lists who received and read a mail: its first request, its two filters,
 * its paging and its handling of failed or odd replies. openFeedback puts the screen on the
 * inbox's navigation stack and keeps it in the fixture, where the pull gestures and waitForLoads
 * use it, so it has to be called first. Progress is measured by the running total of feedback
 * requests in a test, and lastQuery then shows what the newest one asked for.
 */
#include "MailTest.h"

#include "office/mail/ReceiveFeedBackCell.h"
#include "office/mail/ReceiveFeedbackViewController.h"
#include "model/JsonValue.h"

#include <QLabel>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

// member01's demo mail to the thirteen members of a grade group, some of whom read it.
constexpr char kDemoMail[] = "F0031";

// Every test starts with a stored login, so the office opens without the login form.
class FeedbackTest : public MailTest {
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        storeLogin();
    }
    // The mail needs nothing but its code, and gets it before the push, because the screen asks
    // for its first page on opening.
    ReceiveFeedbackViewController *openFeedback(const QString &fileCode = QString::fromLatin1(kDemoMail))
    {
        openOffice();
        auto mail = std::make_shared<FileModel>();
        mail->setFileCode(fileCode);
        feedback = new ReceiveFeedbackViewController;
        feedback->setFileModel(mail);
        inboxNav()->pushViewController(feedback, false);
        ScreenDriver::settle();
        return feedback;
    }
    // n is the total since the test began, the opening load included: after one filter choice it
    // is 2. A recorded request only proves that the question was sent, so the overlays and both
    // refresh controls must also be at rest before the rows are looked at.
    bool waitForLoads(int n)
    {
        return waitFor([&] {
            return mailRequests(ep::kFeedback).size() >= n && ScreenDriver::overlays().isEmpty()
                   && !feedback->feedbackTableView()->refreshHeader()->isRefreshing()
                   && !feedback->feedbackTableView()->refreshFooter()->isRefreshing();
        });
    }
    // Needs at least one recorded request; call it after waitForLoads.
    QVariantMap lastQuery() { return mailRequests(ep::kFeedback).last().query; }
    // Moves the test clock 50 ms past the menu's duration, so that heights are checked at the end
    // of the movement and not halfway.
    void settleMenus()
    {
        clock->advance(ReceiveFeedbackViewController::kMenuMs + 50);
        ScreenDriver::settle();
    }
    void pullUp() { feedback->feedbackTableView()->simulateDrag(QPoint(0, -2000)); }
    void pullDown()
    {
        // The pull has to begin at the top of the list to count as a reload.
        feedback->feedbackTableView()->setContentOffset(QPoint(0, 0));
        feedback->feedbackTableView()->simulateDrag(QPoint(0, 120));
    }

    // Set by openFeedback and replaced at each further opening.
    ReceiveFeedbackViewController *feedback = nullptr;
};

// The whole query map is compared, so an additional parameter would fail as well. Both filters are
// sent as empty text until one is chosen.
TEST_F(FeedbackTest, OpeningAsksForEveryReceiverAndShowsTheirMarks)
{
    openFeedback();
    EXPECT_EQ(feedback->title(), "接收反馈");
    ASSERT_TRUE(waitForLoads(1));
    const auto first = mailRequests(ep::kFeedback).first();
    EXPECT_EQ(first.path, "/velt_oa//fileManager/getReceiversFeedbackToInterface.action");
    EXPECT_EQ(first.query, (QVariantMap{{"userCode", "U0004"}, {"pageSize", "10"}, {"pageNumber", "1"},
                                        {"fileCode", kDemoMail}, {"isreaded", ""}, {"isreceived", ""}}));
    const auto rows = feedback->feedbackModelArray();
    // One page of the thirteen receivers.
    ASSERT_EQ(rows.size(), 10);
    int read = 0, missing = 0;
    for (int r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        // Each row is scrolled into view before its cell is requested, as a table keeps cells for
        // rows on show.
        feedback->feedbackTableView()->scrollToRowAtIndexPath({0, r});
        auto *cell = qobject_cast<ReceiveFeedBackCell *>(feedback->feedbackTableView()->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->nameLabel()->text(), JsonValue::text(rows[r]->receiverName()));
        EXPECT_EQ(cell->isReadStateHighlighted(), JsonValue::text(rows[r]->isreaded()) == "1");
        EXPECT_EQ(cell->isReceiveStateHighlighted(), JsonValue::text(rows[r]->isreceived()) == "1");
        // A comparison adds 1 or 0, which makes these plain counters.
        read += JsonValue::text(rows[r]->isreaded()) == "1";
        missing += JsonValue::text(rows[r]->isreceived()) == "0";
    }
    // Makes sure the page holds a read mark and a missing receipt; with all rows alike, the
    // highlight comparisons would prove little.
    EXPECT_GT(read, 0);
    EXPECT_GT(missing, 0);
}

// The two filters use their rows differently here: row 1 of the receive menu sends "0", row 0 of
// the read menu sends "1".
TEST_F(FeedbackTest, ChoosingAFilterReloadsPageOneAndKeepsTheOtherFilter)
{
    openFeedback();
    ASSERT_TRUE(waitForLoads(1));
    ScreenDriver::tap(feedback->receiveStateButton());
    settleMenus();
    EXPECT_TRUE(feedback->receiveStateView()->isExpand());
    EXPECT_TRUE(feedback->receiveStateButton()->isChecked());
    EXPECT_EQ(feedback->receiveStateView()->height(), ReceiveFeedbackViewController::kMenuMaxHeight);
    // QRect's bottom() is top + height - 1, so the + 1 gives the first pixel below. A button at
    // top 0 with height 40 has bottom 39, and the menu starts at 40.
    EXPECT_EQ(feedback->receiveStateView()->geometry().top(), feedback->receiveStateButton()->geometry().bottom() + 1);
    ScreenDriver::tapRow(feedback->receiveStateView()->tableView(), {0, 1});
    ASSERT_TRUE(waitForLoads(2));
    settleMenus();
    EXPECT_EQ(lastQuery().value("isreceived"), "0");
    EXPECT_EQ(lastQuery().value("isreaded"), "");
    EXPECT_EQ(lastQuery().value("pageNumber"), "1");
    EXPECT_EQ(feedback->receiveStateButton()->text(), "未接收");
    EXPECT_FALSE(feedback->receiveStateView()->isExpand());
    EXPECT_EQ(feedback->receiveStateView()->height(), 0);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(feedback->feedbackModelArray().isEmpty());
    for (const auto &m : feedback->feedbackModelArray())
        EXPECT_EQ(JsonValue::text(m->isreceived()), "0");

    ScreenDriver::tap(feedback->readStateButton());
    settleMenus();
    ScreenDriver::tapRow(feedback->readStateView()->tableView(), {0, 0});
    ASSERT_TRUE(waitForLoads(3));
    EXPECT_EQ(lastQuery().value("isreaded"), "1");
    EXPECT_EQ(lastQuery().value("isreceived"), "0") << "the other filter stays";
    EXPECT_EQ(feedback->readStateButton()->text(), "已阅读");
    EXPECT_TRUE(feedback->feedbackModelArray().isEmpty()) << "who did not get it cannot have read it";
}

// The menus exclude each other: opening the read menu folds the receive menu and unchecks its
// button. Closing a menu by its own button chooses nothing, so the label stays as it was.
TEST_F(FeedbackTest, OnlyOneMenuIsOpenAndTouchingAnOpenMenusButtonClosesItWithoutALoad)
{
    openFeedback();
    ASSERT_TRUE(waitForLoads(1));
    ScreenDriver::tap(feedback->receiveStateButton());
    settleMenus();
    ScreenDriver::tap(feedback->readStateButton());
    settleMenus();
    EXPECT_FALSE(feedback->receiveStateView()->isExpand());
    EXPECT_FALSE(feedback->receiveStateButton()->isChecked());
    EXPECT_EQ(feedback->receiveStateView()->height(), 0);
    EXPECT_TRUE(feedback->readStateView()->isExpand());
    EXPECT_EQ(feedback->readStateView()->height(), ReceiveFeedbackViewController::kMenuMaxHeight);
    ScreenDriver::tap(feedback->readStateButton());
    settleMenus();
    EXPECT_FALSE(feedback->readStateView()->isExpand());
    // Leaves time for an unwanted request to arrive before the count is compared with 1, the
    // opening load.
    testsupport::settle(100);
    EXPECT_EQ(mailRequests(ep::kFeedback).size(), 1);
    EXPECT_EQ(feedback->readStateButton()->text(), "阅读状态");
}

// The page number goes 1, 2, back to 1 on reload, 2 for the failed request, then 3, because the
// number is raised before asking and a failure doesn't lower it.
TEST_F(FeedbackTest, PagesAdvanceBeforeTheRequestAndAreNeverSteppedBackUntilAShortOne)
{
    openFeedback();
    ASSERT_TRUE(waitForLoads(1));
    pullUp();
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(lastQuery().value("pageNumber"), "2");
    // Thirteen receivers come as 10 + 3, so the second page is short.
    const int all = int(feedback->feedbackModelArray().size());
    EXPECT_GT(all, 10);
    EXPECT_LT(all, 20);
    auto *footer = feedback->feedbackTableView()->refreshFooter();
    EXPECT_TRUE(footer->hasNoMoreData()) << "a short page ends the list";
    // This pull must send nothing. The third request then belongs to the pull-down, which the page
    // number 1 confirms.
    pullUp();
    pullDown();
    ASSERT_TRUE(waitForLoads(3));
    EXPECT_EQ(lastQuery().value("pageNumber"), "1") << "the pull-up past the end asked nothing";
    EXPECT_EQ(feedback->feedbackModelArray().size(), 10);
    EXPECT_EQ(feedback->pageNumber(), 1);
    EXPECT_FALSE(footer->hasNoMoreData());
    // The override stays in force until clearOverrides, so it covers just the next pull-up.
    server().setReply("oa", "GET", ep::kFeedback, Reply::json(QVariantMap{}, 500));
    pullUp();
    ASSERT_TRUE(waitForLoads(4));
    EXPECT_FALSE(footer->hasNoMoreData()) << "no answer says nothing of the end";
    server().clearOverrides();
    pullUp();
    ASSERT_TRUE(waitForLoads(5));
    // Page 3 lies beyond the thirteen receivers and comes back empty, which is what ends the list
    // below.
    EXPECT_EQ(lastQuery().value("pageNumber"), "3") << "a failed page is not asked again";
    EXPECT_TRUE(waitFor([&] { return footer->hasNoMoreData(); })) << "an empty page ends the list";
}

// Each case loads ten good rows, then reloads with its own reply. A dropped connection leaves the
// rows alone, while an answer without usable rows empties the list, even when its total says 3.
TEST_F(FeedbackTest, FailedAndOddRepliesKeepOrEmptyTheListAsTheirLoadSays)
{
    // One reload: the reply the server is made to give, and how many rows must be left after it.
    struct Case {
        const char *name;
        Reply reply;
        int rowsAfter;
    };
    const Case cases[] = {
        {"no reply keeps the rows", Reply::drop(), 10},
        {"no rows empties the list", Reply::json(QVariantMap{{"total", 3}}), 0},
        {"rows not objects", Reply::json(QVariantMap{{"rows", QVariantList{1, "x"}}}), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's reply, since this opening must get the normal ten rows.
        server().clearOverrides();
        openFeedback();
        ASSERT_TRUE(waitFor([&] { return feedback->feedbackModelArray().size() == 10; }));
        const int before = int(mailRequests(ep::kFeedback).size());
        // Set only after the first page is in, so it is the reload that meets it.
        server().setReply("oa", "GET", ep::kFeedback, c.reply);
        pullDown();
        ASSERT_TRUE(waitFor([&] { return !feedback->feedbackTableView()->refreshHeader()->isRefreshing(); }));
        // Gives a late change of the list time to show before the rows are counted.
        testsupport::settle(100);
        EXPECT_EQ(feedback->feedbackModelArray().size(), c.rowsAfter);
        EXPECT_GE(mailRequests(ep::kFeedback).size(), before);
        inboxNav()->popToRootViewControllerAnimated(false);
        // The next round opens a new office. The inbox is one of the tab bar's screens, so both
        // pointers are cleared together and neither is left pointing at the deleted one.
        delete tabs;
        tabs = nullptr;
        inbox = nullptr;
    }
}

} // namespace
