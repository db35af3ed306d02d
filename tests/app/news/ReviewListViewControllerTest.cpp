// The comment list against the news server: pages of ten, measured rows, praise, tread and
// report.
#include "NewsScreenFixture.h"

#include "model/JsonValue.h"
#include "news/CommentCell.h"
#include "news/ReviewListViewController.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"

#include <QLabel>

#include <memory>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace E = devserver::NewsEndpoints;

namespace {

// Opens the comment list of one article on the development server and checks its paging, row
// heights, times and the three buttons of a comment. Most tests go through openList, which waits
// for the first page, then set another reply and use pullUp or a tap to cause the next request.
// Text measuring can be replaced by a function that is shared by the whole program, so a test sets
// it before the list lays out its rows. Cells are looked up again after a reload, since a row may
// then have another cell.
class ReviewListViewControllerTest : public NewsScreenFixture {
protected:
    void TearDown() override
    {
        // The function set by a test may refer to that test's local counter, which is gone once
        // its body has returned. It is removed before the base class takes down the screen, so
        // nothing measured on the way can call it.
        platform::TextMetrics::setMeasure({});
        NewsScreenFixture::TearDown();
    }
    // Uses EXPECT and not ASSERT because an ASSERT can only return from a void function, and this
    // one returns the list. It waits for exactly one comment request and at least one comment, so
    // it suits neither an empty article nor a second call in one test.
    ReviewListViewController *openList(const QString &id = QStringLiteral("111018"))
    {
        auto *list = new ReviewListViewController;
        list->setArticleId(id);
        open(list);
        EXPECT_TRUE(waitFor([&] { return requestsTo(E::kComments).size() == 1; }));
        EXPECT_TRUE(waitFor([&] { return !list->reviewArray().isEmpty(); }));
        ScreenDriver::settle();
        return list;
    }
    // Gives null when the table has no cell for the row or the cell is of another class, so most
    // callers check it before use.
    CommentCell *cellAt(ReviewListViewController *list, int row)
    {
        return qobject_cast<CommentCell *>(list->tableView()->cellForRowAtIndexPath({0, row}));
    }
    // The finger moves 200 pixels up from the list's end, which pulls past it and starts the
    // footer. The reply is not waited for; the caller does that, because some tests expect rows
    // and others a failure.
    void pullUp(ReviewListViewController *list)
    {
        platform::TableView *table = list->tableView();
        const QPoint bottom = table->maximumOffset();
        table->setContentOffset(bottom);
        ScreenDriver::settle();
        ScreenDriver::swipe(table, QPoint(160, 400), QPoint(160, 200));
        ScreenDriver::settle();
    }
};

TEST_F(ReviewListViewControllerTest, TheFirstPageShowsTenCommentsUnderTheHeader)
{
    ReviewListViewController *list = openList();
    EXPECT_EQ(list->title(), "评论列表");
    EXPECT_EQ(list->reviewArray().size(), 10);
    EXPECT_EQ(keysInOrder(requestsTo(E::kComments).first()), (QStringList{"page", "rows", "articleId"}));
    EXPECT_TRUE(ScreenDriver::isShowing("   热门评论", list->view()));
    CommentCell *second = cellAt(list, 1); // the demo's second writer has no name
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->nameLabel()->text(), "匿名网友");
    EXPECT_EQ(second->reuseIdentifier(), "ReviewCell");
}

// Height is 60 plus 20 for each line of 300 pixels, rounded up, at a screen width of 320. A width
// of 650 needs three lines and gives 120; exactly 600 needs two and gives 100, so a full last line
// must not add an empty one.
TEST_F(ReviewListViewControllerTest, RowHeightsFollowTheOneLineWidth)
{
    // Takes the text itself as its width in pixels, so "650" is 650 wide whatever fonts the
    // machine has. The empty text does not convert and gives 0, which means no line at all.
    platform::TextMetrics::setMeasure([](const QString &text, const QFont &, QSize) {
        return QSize(text.toInt(), 14);
    });
    struct Case {
        const char *name;
        QString content;
        int height;
    };
    const Case cases[] = {
        {"650 wide: three lines", "650", 120},
        {"exactly 600: two lines", "600", 100},
        {"empty", "", 60},
        {"one pixel", "1", 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReviewListViewController::rowHeight(c.content, 320), c.height);
    }
}

TEST_F(ReviewListViewControllerTest, TimesAreShownOnTheTwentyFourHourClock)
{
    // The demo's newest comment was written at 15:30 local time on 12 December 2026.
    ReviewListViewController *list = openList();
    CommentCell *first = cellAt(list, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->timeLabel()->text(), "2026-12-12 15:30");
    struct Case {
        const char *name;
        QTime time;
        const char *shown;
    };
    const Case cases[] = {
        {"evening", QTime(18, 51), "2026-12-12 18:51"},
        {"just after midnight", QTime(0, 5), "2026-12-12 00:05"},
        {"noon", QTime(12, 0), "2026-12-12 12:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built from local time and shown in local time, so the expected text is the same in every
        // time zone.
        const qint64 ms = QDateTime(QDate(2026, 12, 12), c.time).toMSecsSinceEpoch();
        EXPECT_EQ(CommentCell::timeText(ms), c.shown);
        // The same moment is accepted as a number and as a string of digits.
        EXPECT_EQ(CommentCell::timeText(QString::number(ms)), c.shown);
    }
}

// Scrolled by the wheel or dragged as far as it goes, the list ends at its last comment:
// no blank page under it.
TEST_F(ReviewListViewControllerTest, TheListEndsAtItsLastComment)
{
    ReviewListViewController *list = openList("111001"); // 8 comments, one page
    platform::TableView *table = list->tableView();
    ASSERT_EQ(list->reviewArray().size(), 8);
    // QRect::bottom() is the last pixel inside the rectangle, so one is added to get the first
    // pixel below the row: a top of 700 and a height of 80 give 779, then 780.
    const int lastBottom = table->rectForRowAtIndexPath({0, 7}).bottom() + 1;
    ASSERT_GT(lastBottom, table->height()) << "the rows are taller than the screen";
    // Below the last row only the complete list's footer, which says so.
    const int end = lastBottom + platform::RefreshControl::kHeight;
    // Positive when the screen shows something below the footer, zero when the footer ends at the
    // lower edge, negative when there is still list to scroll. It reads the offset at each call,
    // so one lambda serves both the wheel and the drag.
    const auto blankBelowLastRow = [&] { return table->contentOffset().y() + table->height() - end; };
    EXPECT_TRUE(list->refreshFooter()->hasNoMoreData());
    EXPECT_LE(table->maximumOffset().y() + table->height(), end);

    for (int i = 0; i < 6; ++i)
        ScreenDriver::wheelAt(table, QPoint(160, 200), -240);
    ASSERT_TRUE(waitFor([&] { return !list->refreshFooter()->isRefreshing(); }));
    ScreenDriver::settle();
    EXPECT_LE(blankBelowLastRow(), 0) << "wheel";
    EXPECT_EQ(table->contentOffset().y() + table->height(), end) << "the last row and the footer at the bottom";
    // Saves a picture of the end of the list when the variable names a folder; without it the test
    // runs the same and writes nothing.
    if (const QByteArray dir = qgetenv("ANLAN_TEST_PICTURES"); !dir.isEmpty())
        list->view()->grab().save(QString::fromLocal8Bit(dir) + "/comments-end.png");

    // Back to the top, so that the drags have to travel to the end themselves and do not just
    // start there.
    table->setContentOffset(QPoint(0, 0));
    for (int i = 0; i < 3; ++i)
        ScreenDriver::swipe(table, QPoint(160, 450), QPoint(160, 50));
    ASSERT_TRUE(waitFor([&] { return !list->refreshFooter()->isRefreshing(); }));
    ScreenDriver::settle();
    EXPECT_LE(blankBelowLastRow(), 0) << "drag";
    EXPECT_EQ(table->contentOffset().y() + table->height(), end);
}

// All cases run on the first comment of one list, so the counts add up from case to case. Each
// case therefore compares with the number read just before its tap and not with a fixed one.
TEST_F(ReviewListViewControllerTest, PraiseTreadAndReportAnswerPerReply)
{
    // Without a login the buttons send no request, as the next test shows.
    logIn();
    struct Case {
        const char *name;
        // Also the index into the two arrays below, and one less than the actionType that is sent:
        // praise sends 1, tread 2 and report 3.
        int button; // 0 praise, 1 tread, 2 report
        Reply reply;
        const char *toast;
        bool counted;
    };
    const Case cases[] = {
        {"praise success", 0, Reply::json(QVariantMap{{"result", "success"}}), "赞成功", true},
        {"praise repeated", 0, Reply::json(QVariantMap{{"result", "error_praise"}}), "已赞", false},
        {"praise refused", 0, Reply::json(QVariantMap{{"result", "error_request"}}), "赞失败", false},
        {"praise no reply", 0, Reply::drop(), "网络不给力", false},
        {"tread success", 1, Reply::json(QVariantMap{{"result", "success"}}), "踩成功", true},
        {"tread repeated", 1, Reply::json(QVariantMap{{"result", "error_tread"}}), "已踩", false},
        {"report success", 2, Reply::json(QVariantMap{{"result", "success"}}), "举报成功", true},
        {"report repeated", 2, Reply::json(QVariantMap{{"result", "error_report"}}), "已举报", false},
        {"report refused", 2, Reply::json(QVariantMap{{"result", "error_request"}}), "举报失败", false},
    };
    ReviewListViewController *list = openList();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().setReply(E::kRole, "POST", E::kCommentAction, c.reply);
        list->tableView()->reloadData();
        ScreenDriver::settle();
        CommentCell *cell = cellAt(list, 0);
        ASSERT_NE(cell, nullptr);
        QPushButton *buttons[] = {cell->zanBtn(), cell->stepBtn(), cell->reportBtn()};
        QLabel *labels[] = {cell->zanLabel(), cell->stepLabel(), cell->reportLabel()};
        const qint64 before = labels[c.button]->text().toLongLong();
        ScreenDriver::tap(buttons[c.button]);
        ASSERT_TRUE(waitFor([&] { return toastShown(c.toast, list->view()); }));
        const auto sent = requestsTo(E::kCommentAction);
        // Qt sends once more when a connection closes without an answer.
        ASSERT_GE(sent.size(), 1);
        EXPECT_EQ(keysInOrder(sent.first()), (QStringList{"commentaryId", "userId", "actionType"}));
        EXPECT_EQ(sent.first().form.value("actionType"), QString::number(c.button + 1));
        EXPECT_EQ(sent.first().form.value("commentaryId"), list->reviewArray().first()->COMMENTARYID().toString());
        // The number rises by one on success and stays put on a repeat, a refusal or a lost
        // connection, so it must not be raised before the answer is known.
        EXPECT_EQ(labels[c.button]->text().toLongLong(), before + (c.counted ? 1 : 0));
        if (c.counted && c.button == 0) {
            EXPECT_EQ(imageName(cell->zanBtn()), "praise.png");
        }
        // A toast left over from this case could still be on screen when the next one starts
        // waiting for its own.
        clearToasts(list->view());
    }
    // The record keeps its own count: laid out again, the row shows it.
    list->tableView()->reloadData();
    ScreenDriver::settle();
    EXPECT_EQ(cellAt(list, 0)->zanLabel()->text(), list->reviewArray().first()->PRAISECOUNT().toString());
}

// The toast is checked straight after the tap, as no reply has to come first. The settle then
// leaves time for a request that should not exist.
TEST_F(ReviewListViewControllerTest, LoggedOutActionsSendNothing)
{
    ReviewListViewController *list = openList();
    ScreenDriver::tap(cellAt(list, 0)->zanBtn());
    EXPECT_TRUE(toastShown("请登录后操作", list->view()));
    ScreenDriver::settle();
    EXPECT_TRUE(requestsTo(E::kCommentAction).isEmpty());
}

// Page 2 gets no reply and the next pull asks for page 3, so a lost page is not asked for again.
// The ten comments of the first page stay on screen throughout.
TEST_F(ReviewListViewControllerTest, AFailedPageStillAdvancesThePageAndAnEmptyOneEndsTheList)
{
    ReviewListViewController *list = openList();
    server().setReply(E::kRole, "GET", E::kComments, Reply::drop());
    pullUp(list);
    // At least two, because the dropped request may be sent once more by Qt; that is also why the
    // later check looks at the last request and not at a count.
    ASSERT_TRUE(waitFor([&] { return requestsTo(E::kComments).size() >= 2; }));
    // A page that got no reply ends the refreshing, so the person can pull again.
    ASSERT_TRUE(waitFor([&] { return !list->refreshFooter()->isRefreshing(); }));
    EXPECT_FALSE(list->refreshFooter()->hasNoMoreData()) << "no answer says nothing of the end";
    server().setReply(E::kRole, "GET", E::kComments, Reply::json(QVariantMap{{"rows", QVariantList()}}));
    pullUp(list);
    ASSERT_TRUE(waitFor([&] { return requestsTo(E::kComments).last().query.value("page") == "3"; }));
    ASSERT_TRUE(waitFor([&] { return list->refreshFooter()->hasNoMoreData(); })) << "an empty page ends the list";
    EXPECT_EQ(requestsTo(E::kComments)[1].query.value("page"), "2");
    EXPECT_EQ(list->reviewArray().size(), 10);
}

// Measuring is counted to show that heights already known are kept: ten for the first page and ten
// more for the second, where measuring the whole list again would give twenty.
TEST_F(ReviewListViewControllerTest, APulledUpPageMeasuresItsOwnRowsAlone)
{
    // Rows are measured on one line of unbounded width; the cells measure within 300 wide.
    int rowMeasures = 0;
    platform::TextMetrics::setMeasure([&rowMeasures](const QString &text, const QFont &, QSize constraint) {
        if (constraint.width() > 1000)
            ++rowMeasures;
        // Twelve pixels for each character keeps the heights predictable: 30 characters are 360
        // wide, need two lines and give a row of 100 on a 320 screen.
        return QSize(int(text.size()) * 12, 14);
    });
    ReviewListViewController *list = openList(); // the demo article holds 25 comments
    ASSERT_EQ(list->reviewArray().size(), 10);
    EXPECT_EQ(rowMeasures, 10);
    rowMeasures = 0;
    pullUp(list);
    ASSERT_TRUE(waitFor([&] { return list->reviewArray().size() == 20 && !list->refreshFooter()->isRefreshing(); }));
    EXPECT_EQ(rowMeasures, 10);
    for (int row = 0; row < 20; ++row) {
        SCOPED_TRACE(row);
        // All twenty rows are compared, so heights kept from the first page must still belong to
        // the right comments after the second was added.
        EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, row}).height(),
                  ReviewListViewController::rowHeight(JsonValue::text(list->reviewArray()[row]->CONTENT()),
                                                      list->view()->width()));
    }
}

TEST_F(ReviewListViewControllerTest, LongAndMarkedUpCommentsShowAsPlainText)
{
    const QString longText(10000, QChar(u'长'));
    // Mixes unusual values into one page: a total that is no number, a count that is a map, and an
    // entry that is no comment. That last entry is left out, so two comments remain of three.
    server().setReply(E::kRole, "GET", E::kComments,
                      Reply::json(QVariantMap{{"total", "x"},
                                              {"rows", QVariantList{QVariantMap{{"CONTENT", longText}, {"COMMENTARYID", 1}},
                                                                    QVariantMap{{"CONTENT", "<b>粗体</b>"},
                                                                                {"PRAISECOUNT", QVariantMap{}}},
                                                                    "not a comment"}}}));
    ReviewListViewController *list = openList();
    ASSERT_EQ(list->reviewArray().size(), 2);
    // The long comment pushes the second row out of view: ask the list for its cell. A cell
    // made for a caller other than the table has no parent and is the caller's to delete.
    platform::TableViewCell *asked = list->cellForRowAtIndexPath(list->tableView(), {0, 1});
    const std::unique_ptr<platform::TableViewCell> owned(asked && !asked->parent() ? asked : nullptr);
    auto *marked = qobject_cast<CommentCell *>(asked);
    ASSERT_NE(marked, nullptr);
    // As plain text the tags appear letter by letter, so a comment cannot change how its row
    // looks.
    EXPECT_EQ(marked->reviewLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(marked->reviewLabel()->text(), "<b>粗体</b>");
    EXPECT_GT(ReviewListViewController::rowHeight(longText, 320), 60);
}

} // namespace
