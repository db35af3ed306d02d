/*
 * Opens the advice board against the in-process server and checks its paging, topic header, rows,
 * sending, and login and logout from the title bar. The topic is fetched first, and its answer
 * builds the header and lets the list load; the footer then asks for further pages, which are
 * merged into the rows already shown. Text measuring is replaced by fixed metrics so that heights
 * can be worked out by hand. Toasts run on the manual clock, so tests move it forward before
 * looking for a new one. The last test needs no screen and checks how creation times turn into
 * text.
 */
#include "ProfileScreenTest.h"

#include "account/AccountSession.h"
#include "account/AdviceCell.h"
#include "account/AdviceStore.h"
#include "account/AdviceViewController.h"
#include "account/HeadView.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"

#include "devserver/services/AdviceEndpoints.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextDocument>

#include <ctime>
#include <limits>
#include <optional>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

using devserver::AdviceEndpoints::kPage;
using devserver::AdviceEndpoints::kSend;
using devserver::AdviceEndpoints::kTopic;
const QString kAdviceDeregister = "/velt_oa//userManager/deleteMobileEquipToInterface.action";

// The labels hold rich text. Going through a document gives the text a reader sees, so escaped
// markup comes back as the characters that were typed.
QString plain(const QString &rich)
{
    QTextDocument doc;
    doc.setHtml(rich);
    return doc.toPlainText();
}

// Fixed metrics: 20 points per started line of 20 characters.
QSize fixedMeasure(const QString &text, const QFont &, QSize constraint)
{
    // Adding 19 rounds up: 20 characters give one line, 21 give two and 70 give four. Empty text
    // still counts as one line.
    const int lines = qMax(1, int((text.size() + 19) / 20));
    return QSize(constraint.width(), lines * 20);
}

class AdviceBoardTest : public ProfileScreenTest {
protected:
    void SetUp() override
    {
        ProfileScreenTest::SetUp();
        // The measure is static state shared with whatever runs later, which is why TearDown has
        // to clear it again.
        platform::TextMetrics::setMeasure(fixedMeasure);
    }
    void TearDown() override
    {
        platform::TextMetrics::setMeasure({});
        ProfileScreenTest::TearDown();
    }

    // Keeps the screen in board, which the helpers below dereference, so a test calls this before
    // waitForRows or pullUp.
    AdviceViewController *open()
    {
        board = showInNavigation(new AdviceViewController);
        return board;
    }

    // Waits for the footer as well as the count, so that a following pullUp doesn't start while a
    // refresh is still running. If the count isn't expected to change, this can succeed at once;
    // such tests wait on the number of requests instead.
    bool waitForRows(int n)
    {
        return waitFor([&] { return board->models().size() == n && !board->footView()->isRefreshing(); });
    }

    // The footer pulled up: the next page.
    void pullUp() { board->footView()->beginRefreshing(); }

    // Page numbers in the order the server received them, which shows when a page was asked for
    // again.
    QList<int> pageNumbers()
    {
        QList<int> out;
        for (const auto &r : server().requests("mainsite", kPage))
            out << r.form.value("pageNumber").toInt();
        return out;
    }

    // Sends through the store without the screen. Waiting for the answer keeps the advices in the
    // order they were sent; the success value is ignored.
    void sendDirect(const QString &text)
    {
        bool done = false;
        AdviceStore::sendAvdice({{"adviceContent", text}}, [&](bool) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }

    // Makes the advices sent so far appear in the list; until this runs, a page request doesn't
    // return them.
    void publishPending()
    {
        bool done = false;
        DOVDataService::requestGeneralURL(ServerConfig::MainSiteBaseURL(), "/advice/publishPendingToInterface.action", {},
                                          "POST", [&](const QVariant &) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }

    AdviceViewController *board = nullptr;
};

} // namespace

// The server starts with 45 advices: 30 on page 1 and 15 on page 2. The next page follows from the
// rows shown, so page 2 is asked for again for as long as it is only partly filled.
TEST_F(AdviceBoardTest, PagesOfThirtyWithThePartialPageFetchedAgain)
{
    open();
    EXPECT_EQ(board->title(), "建议区");
    ASSERT_TRUE(waitForRows(30));
    EXPECT_TRUE(board->commentTableview()->isVisible());
    EXPECT_EQ(board->headView()->topicLabel()->text(), "新学期开始了，您希望快播在上学、放学路上提醒哪些安全事项？");
    EXPECT_EQ(board->commentTableview()->tableHeaderView(), board->headView());
    const auto first = server().requests("mainsite", kPage).first();
    EXPECT_EQ(first.form.value("pageSize"), "30");

    pullUp();
    ASSERT_TRUE(waitForRows(45));
    pullUp();
    // The count stays at 45, so waiting for rows would pass before the request had even gone out.
    // The third request is the sign that the pull took place.
    ASSERT_TRUE(waitFor([&] { return pageNumbers().size() == 3 && !board->footView()->isRefreshing(); }));
    EXPECT_EQ(board->models().size(), 45) << "the re-fetched partial page adds nothing new";

    // Ten more advices bring page 2 to 25 records, of which the first 15 are already shown.
    for (int i = 0; i < 10; ++i)
        sendDirect(QStringLiteral("新建议%1").arg(i));
    publishPending();
    pullUp();
    ASSERT_TRUE(waitForRows(55));
    EXPECT_EQ(pageNumbers(), (QList<int>{1, 2, 2, 2}));
    // 55 different codes for 55 rows prove that the merge appended the new records without
    // repeating old ones.
    QSet<QString> codes;
    for (const auto &m : board->models())
        codes.insert(m->adviceCode().toString());
    EXPECT_EQ(codes.size(), 55);
    EXPECT_EQ(board->models().last()->adviceContent(), "新建议9");

    // Page 2 is now full (55 = 30 + 25 shown + 5 more): a full re-fetched page appends
    // only the records after those shown.
    for (int i = 0; i < 5; ++i)
        sendDirect(QStringLiteral("更多%1").arg(i));
    publishPending();
    pullUp();
    ASSERT_TRUE(waitForRows(60));
    EXPECT_EQ(board->models().last()->adviceContent(), "更多4");
}

// Through the window: the footer sits below the last row and follows the end as pages
// come; a drag past the end, or the wheel turned on at the end, loads the next page.
TEST_F(AdviceBoardTest, TheFooterFollowsTheLastRowAndADragOrTheWheelPastTheEndLoadsTheNextPage)
{
    open();
    ASSERT_TRUE(waitForRows(30));
    ScreenDriver::activateWindow();
    platform::TableView *table = board->commentTableview();
    // Top plus height is the first point below the row; QRect::bottom() would be one less.
    auto endOfRows = [&](int rows) {
        const QRect last = table->rectForRowAtIndexPath({0, rows - 1});
        return last.top() + last.height();
    };
    // The footer's position is converted to content coordinates, so the comparison holds however
    // far the table is scrolled.
    EXPECT_EQ(table->contentView()->mapFrom(table, board->footView()->pos()).y(), endOfRows(30)) << "not over the first advice";

    // Starts from the very end, so that the whole drag counts as a pull past it and not as
    // ordinary scrolling.
    table->setContentOffset(table->maximumOffset());
    ScreenDriver::settle();
    ScreenDriver::swipe(table, QPoint(160, 400), QPoint(160, 250));
    ASSERT_TRUE(waitForRows(45));
    EXPECT_EQ(pageNumbers(), (QList<int>{1, 2}));
    EXPECT_EQ(table->contentView()->mapFrom(table, board->footView()->pos()).y(), endOfRows(45));

    table->setContentOffset(table->maximumOffset());
    ScreenDriver::settle();
    // A negative delta turns the wheel towards the end, where the table already is.
    ScreenDriver::wheelAt(table, QPoint(160, 300), -240);
    // Page 2 is fetched again and adds no rows, so the wait is on the request count.
    ASSERT_TRUE(waitFor([&] { return pageNumbers().size() == 3 && !board->footView()->isRefreshing(); }));
}

// Feeds pages to mergePage by hand. The list request never gets an answer, so no rows other than
// these can reach the models.
TEST_F(AdviceBoardTest, MergeRuleOnItsOwn)
{
    server().setReply("mainsite", "POST", kPage, Reply::never());
    open();
    // Builds consecutive codes starting at from, so the last code tells which records were
    // appended.
    auto page = [](int from, int count) {
        QVariantList rows;
        for (int i = from; i < from + count; ++i)
            rows << QVariantMap{{"adviceCode", QString::number(i)}, {"adviceContent", "c"}, {"userCode", "-1"}};
        return AdviceStore::processData(rows);
    };
    // The footer exists only once the topic has been answered and the list is set up; merging
    // waits for that.
    ASSERT_TRUE(waitFor([&] { return board->footView() != nullptr; }));
    board->mergePage(page(0, 30));
    board->mergePage(page(30, 12));
    EXPECT_EQ(board->models().size(), 42);
    board->mergePage(page(30, 12));
    EXPECT_EQ(board->models().size(), 42);
    board->mergePage(page(30, 5)); // fewer than shown: nothing
    EXPECT_EQ(board->models().size(), 42);
    // 42 rows shown means 12 from page 2. Of the 14 records now delivered, the first 12 are
    // skipped and two are added, giving 44 rows with "43" as the last code.
    board->mergePage(page(30, 14));
    EXPECT_EQ(board->models().size(), 44);
    EXPECT_EQ(board->models().last()->adviceCode(), "43");
}

TEST_F(AdviceBoardTest, AFailedPageEndsTheFooterAndTheNextPullTriesAgain)
{
    open();
    ASSERT_TRUE(waitForRows(30));
    // A dropped connection (the network layer may retry it once), then a reply of the wrong
    // shape: each ends the footer's refreshing with a toast, and the rows stay.
    const std::pair<const char *, Reply> failures[] = {{"dropped", Reply::drop()}, {"a list", Reply::json(QVariantList{})}};
    for (const auto &[name, failure] : failures) {
        SCOPED_TRACE(name);
        server().setReply("mainsite", "POST", kPage, failure);
        // Moves the clock past the previous round's toast, so that the text found below belongs to
        // this failure.
        clock->advance(2000);
        testsupport::settle();
        const qsizetype before = pageNumbers().size();
        pullUp();
        // Checks for more requests than before rather than exactly one more, as a dropped
        // connection may be retried.
        ASSERT_TRUE(waitFor([&] { return pageNumbers().size() > before && !board->footView()->isRefreshing(); }));
        EXPECT_TRUE(ScreenDriver::overlayTexts(board->view()).contains("加载失败，请稍后再试"));
        EXPECT_EQ(board->models().size(), 30);
    }
    // Returns to the service's own answers, so the next pull can succeed.
    server().clearOverrides();
    pullUp();
    ASSERT_TRUE(waitForRows(45));
    // The failed pulls did not move the paging on: the page asked for is still 2.
    EXPECT_EQ(pageNumbers().last(), 2);
}

// Without a topic there is neither a header nor a list, and no page may be requested. The title
// bar still offers the login.
TEST_F(AdviceBoardTest, TopicFailureShowsTheNoteAndNoList)
{
    server().setReply("mainsite", "POST", kTopic, Reply::drop());
    open();
    ASSERT_TRUE(waitFor([&] { return board->failureLabel() != nullptr; }));
    EXPECT_EQ(board->failureLabel()->text(), "获取数据失败 请检查网络");
    EXPECT_EQ(board->failureLabel()->geometry(), QRect((320 - 200) / 2, 80, 200, 30));
    EXPECT_EQ(board->headView(), nullptr);
    EXPECT_FALSE(board->commentTableview()->isVisible());
    // Gives a wrongly sent page request time to arrive before the log is checked for being empty.
    testsupport::settle();
    EXPECT_TRUE(server().requests("mainsite", kPage).isEmpty());
    EXPECT_TRUE(ScreenDriver::overlays(board->view()).isEmpty()) << "the busy overlay goes";
    EXPECT_TRUE(ScreenDriver::isShowing("登陆"));
}

// The text comes from msg or from topicContent inside topic. A reply with neither, or with a null
// topic, falls back to the default instead of showing an empty bubble.
TEST_F(AdviceBoardTest, TopicTextFromMsgOrTopicOrTheDefault)
{
    struct Case {
        const char *name;
        QVariant reply;
        QString topic;
    };
    const QList<Case> cases{
        {"msg", QVariantMap{{"msg", "暂无话题"}}, "暂无话题"},
        {"topic content", QVariantMap{{"topic", QVariantMap{{"topicContent", "话题A"}}}}, "话题A"},
        {"neither", QVariantMap{{"other", 1}}, HeadView::defaultTopic()},
        {"null topic", QVariantMap{{"topic", QVariant::fromValue(nullptr)}}, HeadView::defaultTopic()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("mainsite", "POST", kTopic, Reply::json(c.reply));
        // The topic is loaded when a screen opens, so each reply needs a new screen.
        auto *screen = new AdviceViewController;
        ScreenDriver::show(new BaseNavigationController(screen));
        ASSERT_TRUE(waitFor([&] { return screen->headView() != nullptr; }));
        EXPECT_EQ(screen->headView()->topicLabel()->text(), c.topic);
    }
}

// Builds the header directly to check its arithmetic. The bubble is at least 38 points high, and
// whatever the text needs beyond that is added to the header.
TEST_F(AdviceBoardTest, LongTopicGrowsTheHeader)
{
    const QString shortTopic(20, QChar(u'字')); // one line: 20 points, below 38
    const QString longTopic(70, QChar(u'字'));  // four lines: 80 points
    HeadView small(QRect(0, 0, 320, 250), shortTopic);
    EXPECT_EQ(small.height(), 250);
    EXPECT_EQ(small.topicLabel()->height(), 38);
    EXPECT_EQ(small.captionLabel()->geometry(), QRect(12, 250 - 21, 60, 21));
    HeadView tall(QRect(0, 0, 320, 250), longTopic);
    // 80 points of text are 42 more than the minimum, so the header becomes 292 high.
    EXPECT_EQ(tall.height(), 250 + 80 - 38);
    // A grown bubble gets 5 points on top of its text, which is why the input below moves by 47
    // while the header grows by 42.
    EXPECT_EQ(tall.topicLabel()->height(), 85);
    EXPECT_EQ(tall.captionLabel()->y(), tall.height() - 21);
    EXPECT_EQ(tall.inputView()->y() - small.inputView()->y(), 80 - 38 + 5) << "the input moves down with the bubble";
    EXPECT_EQ(HeadView(QRect(0, 0, 320, 250), QString()).topicLabel()->text(), HeadView::defaultTopic());
}

// A user code of "-1" or an empty one makes the author anonymous, even when a name is supplied, as
// in the second row.
TEST_F(AdviceBoardTest, RowsShowAuthorsRepliesAndTheirHeights)
{
    const QVariantList rows{
        QVariantMap{{"adviceCode", "1"}, {"adviceContent", "匿名的"}, {"userCode", "-1"}, {"createTime", 0}},
        QVariantMap{{"adviceCode", "2"}, {"adviceContent", "也匿名"}, {"userCode", ""}, {"userName", "X"}},
        QVariantMap{{"adviceCode", "3"},
                    {"adviceContent", "有回复的<b>建议</b>"},
                    {"userCode", "U1"},
                    {"userName", "李家长"},
                    {"createTime", qint64(1735689600000)},
                    {"replyList", QVariantList{QVariantMap{{"adviceContent", "谢谢"}, {"createTime", qint64(1735693200000)}}}}},
        QVariantMap{{"adviceCode", "4"}, {"adviceContent", "无回复"}, {"userCode", "U2"}, {"userName", "王同学"}},
    };
    server().setReply("mainsite", "POST", kPage, Reply::json(QVariantMap{{"rows", rows}}));
    open();
    ASSERT_TRUE(waitForRows(4));
    platform::TableView *table = board->commentTableview();
    // Scrolls first, because a row out of view may have no cell. Use the returned cell before
    // asking for another one: the next scroll may give it to a different row.
    auto cell = [&](int row) {
        table->scrollToRowAtIndexPath({0, row});
        return qobject_cast<AdviceCell *>(table->cellForRowAtIndexPath({0, row}));
    };
    ASSERT_NE(cell(0), nullptr);
    EXPECT_EQ(plain(cell(0)->contentLabel()->text()), "匿名用户: 匿名的");
    EXPECT_EQ(plain(cell(1)->contentLabel()->text()), "匿名用户: 也匿名");
    AdviceCell *answered = cell(2);
    // The tags appear as typed, so the content must be escaped before it goes into the rich text
    // label.
    EXPECT_EQ(plain(answered->contentLabel()->text()), "李家长: 有回复的<b>建议</b>") << "typed markup stays text";
    EXPECT_TRUE(answered->rContentLabel()->isVisible());
    EXPECT_EQ(plain(answered->rContentLabel()->text()), "【回复】: 谢谢");
    EXPECT_TRUE(answered->rContentLabel()->text().contains("red"));
    EXPECT_EQ(answered->timeLabel()->text(), "2025-01-01 08:00:00"); // the test time zone is UTC+8
    EXPECT_EQ(answered->rTimeLabel()->text(), " 2025-01-01 09:00:00");
    EXPECT_FALSE(cell(3)->rContentLabel()->isVisible());
    EXPECT_FALSE(cell(3)->rTimeLabel()->isVisible());

    // Heights with the fixed metrics: "李家长: 有回复的<b>建议</b>" is 18 characters (one line).
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).height(), 20 + 55 + 20);
    // Without a reply the row is its text plus 30. With one, the fixed part is 55 and the reply's
    // own line is added, so the same single line of content gives 95 instead of 50.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}).height(), 20 + 30);
    const QString longText(45, QChar(u'长'));
    AdviceModel m;
    m.initContentWithDic(QVariantMap{{"adviceContent", longText}, {"userCode", "-1"}});
    EXPECT_EQ(AdviceViewController::rowHeight(m), 60 + 30); // 6 + 45 characters: three lines
}

// Even rows have a reply and odd rows have none, so the parity of the row tells what its cell has
// to show.
TEST_F(AdviceBoardTest, ARowWithoutReplyHidesTheReplyLinesOfAReusedCell)
{
    QVariantList rows;
    for (int i = 0; i < 30; ++i) {
        QVariantMap r{{"adviceCode", QString::number(i)}, {"adviceContent", "x"}, {"userCode", "U"}, {"userName", "n"}};
        if (i % 2 == 0)
            r.insert("replyList", QVariantList{QVariantMap{{"adviceContent", "r"}}});
        rows << r;
    }
    server().setReply("mainsite", "POST", kPage, Reply::json(QVariantMap{{"rows", rows}}));
    open();
    ASSERT_TRUE(waitForRows(30));
    platform::TableView *table = board->commentTableview();
    // The order alternates odd and even with long jumps between, so a cell taken over from the
    // previous stop would show the wrong state unless it is reset in both directions.
    for (int row : {29, 0, 15, 28, 1}) {
        table->scrollToRowAtIndexPath({0, row});
        auto *c = qobject_cast<AdviceCell *>(table->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->rContentLabel()->isVisible(), row % 2 == 0) << row;
    }
}

// Through the window: 发送 tapped again before the answer sends once; after the answer
// it sends again.
TEST_F(AdviceBoardTest, ASecondTapOnSendBeforeTheAnswerSendsNothing)
{
    open();
    ASSERT_TRUE(waitForRows(30));
    ScreenDriver::activateWindow();
    // The delay keeps the first request open while the second click lands.
    server().setReply("oa", "POST", kSend, Reply::json(QVariantMap{{"result", 1}}).withDelay(300));
    ScreenDriver::click(board->headView()->inputView());
    ScreenDriver::typeKeys("safe road");
    ScreenDriver::click(board->headView()->sendButtom());
    ScreenDriver::click(board->headView()->sendButtom());
    ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlayTexts(board->view()).contains("提交成功，请等待审核"); }));
    EXPECT_EQ(server().requests("oa", kSend).size(), 1);

    // Lets the success toast run out before the second round starts.
    clock->advance(3000);
    ScreenDriver::settle();
    ScreenDriver::click(board->headView()->inputView());
    ScreenDriver::typeKeys("again");
    ScreenDriver::click(board->headView()->sendButtom());
    // A second request proves that the answer lifted the block on sending; it must not last for
    // the life of the screen.
    ASSERT_TRUE(waitFor([&] { return server().requests("oa", kSend).size() == 2; }));
}

TEST_F(AdviceBoardTest, SendingLoggedOutEmptyBlankAndFailures)
{
    open();
    ASSERT_TRUE(waitForRows(30));
    QPlainTextEdit *input = board->headView()->inputView();
    EXPECT_EQ(board->headView()->nameLabel()->text(), "点击右上方登陆");

    // Whitespace alone counts as empty. The check must neither send nor clear the field.
    input->setPlainText(" \t  ");
    press(board->headView()->sendButtom());
    EXPECT_TRUE(ScreenDriver::overlayTexts(board->view()).contains("请填写内容"));
    testsupport::settle();
    EXPECT_TRUE(server().requests("oa", kSend).isEmpty());
    EXPECT_EQ(input->toPlainText(), " \t  ") << "nothing typed is lost";

    // Surrounding spaces matter only to the blank check; the text goes out exactly as typed.
    input->setPlainText("  多推送天气预警  ");
    press(board->headView()->sendButtom());
    ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlayTexts(board->view()).contains("提交成功，请等待审核"); }));
    const auto sent = server().requests("oa", kSend).first();
    // Comparing the whole form also shows that no user code was added, which a check of the
    // content alone would miss.
    EXPECT_EQ(sent.form, (QVariantMap{{"adviceContent", "  多推送天气预警  "}})) << "logged out: no user code";
    EXPECT_EQ(input->toPlainText(), "");
    EXPECT_EQ(board->models().size(), 30) << "a sent advice waits for review";

    // Refused (over-long), dropped, or a reply of the wrong shape: "提交失败" and the text stays.
    const QString tooLong(501, QChar(u'长'));
    // An empty optional leaves the service's own answer in place, which refuses 501 characters.
    // That case has to come first, because the loop clears the recorded requests but not the
    // replies set by later cases.
    const QList<std::pair<const char *, std::optional<Reply>>> replies{
        {"the service's own answer", std::nullopt}, {"dropped", Reply::drop()}, {"bare text", Reply::json(QStringLiteral("ok"))}};
    for (const auto &[name, odd] : replies) {
        SCOPED_TRACE(name);
        server().clearRequests();
        if (odd)
            server().setReply("oa", "POST", kSend, *odd);
        // The toast text is the same in every round, so the previous one has to expire before it
        // can prove anything.
        clock->advance(2000);
        testsupport::settle();
        input->setPlainText(tooLong);
        press(board->headView()->sendButtom());
        ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlayTexts(board->view()).contains("提交失败"); }));
        EXPECT_EQ(input->toPlainText(), tooLong);
    }
}

TEST_F(AdviceBoardTest, LoggedInSendsTheUserCodeAndLogsOutKeepingTheCity)
{
    storeLogin();
    platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("1"), "isOAUserAddMobile");
    open();
    ASSERT_TRUE(waitForRows(30));
    EXPECT_EQ(plain(board->headView()->nameLabel()->text()), "欢迎您 张老师");
    EXPECT_TRUE(ScreenDriver::isShowing("退出"));

    board->headView()->inputView()->setPlainText("建议");
    press(board->headView()->sendButtom());
    ASSERT_TRUE(waitForPath("oa", kSend));
    EXPECT_EQ(server().requests("oa", kSend).first().form.value("userCode"), "U0004");

    bool chatDisconnected = false;
    // Only disconnect is set; the logout has to cope with the other chat callbacks being empty.
    AccountSession::ChatOperations ops;
    ops.disconnect = [&] { chatDisconnected = true; };
    AccountSession::setChatOperations(ops);
    ScreenDriver::tapText("退出");
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->tag(), 101);
    EXPECT_EQ(alerts.first()->title(), "提示");
    EXPECT_EQ(alerts.first()->message(), "确定退出当前账号？");
    EXPECT_EQ(alerts.first()->buttonTitles(), (QStringList{"取消", "确定"}));
    // Button 0 is 取消. The alert closes without touching the account, so the logout has to be
    // tapped again for the second half.
    alerts.first()->pressButton(0);
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().boolForKey("loginState")) << "取消 changes nothing";

    ScreenDriver::tapText("退出");
    platform::AlertView::visibleAlerts().first()->pressButton(1);
    auto &d = platform::UserDefaults::standardUserDefaults();
    EXPECT_TRUE(chatDisconnected);
    // The login state goes and the city below stays, unlike AccountSession::logout(), which
    // removes both.
    EXPECT_FALSE(d.contains("loginState"));
    EXPECT_FALSE(d.contains("OAUserDic"));
    EXPECT_FALSE(d.contains("OAuserName"));
    EXPECT_FALSE(d.contains("OApassword"));
    EXPECT_EQ(d.stringForKey("cityNow"), "杭州市");
    EXPECT_TRUE(ScreenDriver::isShowing("登陆"));
    EXPECT_EQ(board->headView()->nameLabel()->text(), "点击右上方登陆");
    // The bar and the name change without waiting for the server; the deregistration arrives
    // afterwards.
    ASSERT_TRUE(waitForPath("oa", kAdviceDeregister));
}

TEST_F(AdviceBoardTest, LoginFromTheTitleBarAndTheBarFollowsTheAnnouncement)
{
    open();
    ASSERT_TRUE(waitForRows(30));
    ASSERT_TRUE(ScreenDriver::tapText("登陆"));
    platform::ViewController *login = ScreenDriver::visibleScreen();
    ASSERT_NE(login, nullptr);
    // Compared by class name, so the test doesn't need the login screen's header.
    EXPECT_STREQ(login->metaObject()->className(), "LoginViewController");
    ASSERT_NE(qobject_cast<BaseNavigationController *>(login->navigationController()), nullptr);
    // Closing the login screen without logging in must lead back to the same board.
    login->navigationController()->dismissViewControllerAnimated(false);
    clock->advance(1000);
    ScreenDriver::settle();
    EXPECT_EQ(ScreenDriver::visibleScreen(), board);

    // What a successful login leaves: the stored account and the announcement.
    storeLogin("U0002", "join01", "123456", "赵入组");
    // The account is stored before the announcement because the board reads it on being notified;
    // posted first, it would still find nobody logged in.
    platform::NotificationCenter::defaultCenter().postNotificationName("LoginINandOUT");
    ScreenDriver::settle();
    EXPECT_TRUE(ScreenDriver::isShowing("退出"));
    EXPECT_EQ(plain(board->headView()->nameLabel()->text()), "欢迎您 赵入组");
}

namespace {

// Creation times are read as integers of milliseconds; one at or past 2^63, as a number or
// as text, or past what a date can show, gives no time text rather than an undefined
// conversion; the rows around it keep theirs.
TEST(AdviceTimeTest, TimesOutsideTheDateRangeGiveNoText)
{
    // The expected texts are local times at UTC+8, so the zone is fixed here and put back at the
    // end. tzset() makes the C library pick up each change.
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    // 1700000000999 shows that milliseconds are cut off, not rounded. 2^63 - 1 has no exact double
    // and becomes 2^63, just out of range, whereas the same digits as text fit the integer but lie
    // far beyond any date shown. Infinity reads as 0, like unreadable text, and so gives the epoch
    // at 08:00.
    const struct { const char *name; QVariant createTime; const char *time; } cases[] = {
        {"ordinary number", 1700000000000.0, "2023-11-15 06:13:20"},
        {"ordinary text", "1700000000999", "2023-11-15 06:13:20"},
        {"2^63 - 1 as number", 9223372036854775807.0, ""},
        {"2^63 - 1 as text", "9223372036854775807", ""},
        {"2^63 as text", "9223372036854775808", "1970-01-01 08:00:00"}, // unreadable text reads as 0
        {"1e19", 1e19, ""},
        {"-1e19", -1e19, ""},
        {"2^62 as integer", QVariant(qint64(1) << 62), ""},
        {"past the year 9999", 253402300800000.0, ""},
        {"infinity", std::numeric_limits<double>::infinity(), "1970-01-01 08:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The second row has an ordinary time of 0, so a bad value that spoiled its neighbour or
        // dropped a row would be noticed.
        const QVariantList rows{QVariantMap{{"createTime", c.createTime}, {"content", "x"}},
                                QVariantMap{{"createTime", 0.0}, {"content", "y"}}};
        const AdviceModelList models = AdviceStore::processData(rows);
        ASSERT_EQ(models.size(), 2);
        EXPECT_EQ(models[0]->time(), QString::fromLatin1(c.time));
        EXPECT_EQ(models[1]->time(), "1970-01-01 08:00:00");
    }
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed rather than written back.
    if (tz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", tz);
    tzset();
}

} // namespace
