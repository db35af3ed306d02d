/*
 * Checks the statement screen, which lists a user's point entries or shows a tip in place of the
 * table, and two views tested alone: a label that strikes out its text and a table cell with four
 * fixed views. The screen tests set the statement reply, open the screen, wait for its request and
 * read the cells; one of them pays for a package first and finds that recharge in the statement.
 * The view tests need neither server nor host. The time checks all build on one fixed minute,
 * kMinute.
 */
#include "PaymentScreenTest.h"

#include "payment/IntegalTableViewCell.h"
#include "payment/PayViewController.h"
#include "payment/TransformDetailCell.h"
#include "payment/TransformDetailViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetrics.h"

#include <QDateTime>
#include <QLabel>

namespace {

namespace PayEndpoints = devserver::PayEndpoints;
using testsupport::ScreenDriver;

// A whole minute (seconds since 1970) and an entry of the statement.
constexpr qint64 kMinute = 1700000040;
// The tests step to either side of this value and expect the shown minute to change exactly there.
// With a value inside a minute, one second less would still show the same text.
static_assert(kMinute % 60 == 0);

// The points are QVariants so that a case can send them as numbers or as text. The time goes out
// in milliseconds, while kMinute counts seconds.
QVariantMap entry(int type, QVariant total, QVariant real, QVariant discount, const QString &article,
                  const QString &column, qint64 ms = kMinute * 1000)
{
    return {{"INTEGRALDETAILCODE", "D1"}, {"INTEGRALDETAILTYPE", type}, {"TOTALINTEGRAL", total},
            {"REALINTEGRAL", real},        {"DISCOUNT", discount},        {"ARTICLENAME", article},
            {"COLUMNNAME", column},        {"INTEGRALDETAILCREATETIME", ms}};
}

// Formats in the machine's local time zone, so the expected text is computed and not written out
// as a constant.
QString minuteText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm");
}

class TransformDetailViewControllerTest : public PaymentScreenTest {
protected:
    // Compares with the count before opening, since a test may open the screen several times and
    // the earlier requests stay on record.
    TransformDetailViewController *openAndWait()
    {
        const int before = requestsTo(PayEndpoints::kStatementRole, PayEndpoints::kStatement).size();
        auto *screen = presentScreen(new TransformDetailViewController);
        EXPECT_TRUE(testsupport::waitFor([&] { return requestsTo(PayEndpoints::kStatementRole, PayEndpoints::kStatement).size() > before; }));
        testsupport::settle(100);
        return screen;
    }
    void close()
    {
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
    // Null when the row has no cell or one of another type.
    static TransformDetailCell *row(TransformDetailViewController *screen, int r)
    {
        return dynamic_cast<TransformDetailCell *>(screen->tableView()->cellForRowAtIndexPath({0, r}));
    }
};

TEST_F(TransformDetailViewControllerTest, EachEntryShowsItsNameTimeAndPointsByType)
{
    struct Case {
        const char *name;
        QVariantMap entry;
        const char *shownName;
        const char *points;
        const char *struck; // nullptr: the struck label is hidden
    };
    // A spending shows the real points, and the total struck out beside them when a discount
    // applies: 10 at 80 gives 8, with 10 struck. Its name is the article, or the column when the
    // article is empty. A recharge and a reward show a fixed name instead, even though these
    // entries carry a column or an article of their own.
    const QList<Case> cases{
        {"a discounted spending", entry(2, 10, 8, 80, "防溺水微课", "安全课堂"), "防溺水微课", "- 8 积分", "- 10 积分"},
        {"a spending without discount", entry(2, 10, 10, 100, "防溺水微课", "安全课堂"), "防溺水微课", "- 10 积分", nullptr},
        {"a spending without an article", entry(2, 10, 8, 80, "", "安全课堂"), "安全课堂", "- 8 积分", "- 10 积分"},
        {"a recharge", entry(1, 50, 50, 100, "", "积分充值"), "充值", "+ 50 积分", nullptr},
        {"a reward", entry(3, 5, 5, 100, "答题活动", ""), "活动奖励", "+ 5 积分", nullptr},
        {"numbers as text", entry(2, "10", "8", "80", "微课", ""), "微课", "- 8 积分", "- 10 积分"},
    };
    // All cases travel in one reply, so row r of the table belongs to cases[r].
    QVariantList rows;
    for (const Case &c : cases)
        rows << c.entry;
    server().setReply(PayEndpoints::kStatementRole, "GET", PayEndpoints::kStatement, devserver::Reply::json(QVariantMap{{"rows", rows}}));
    auto *screen = openAndWait();
    EXPECT_EQ(screen->title(), "交易明细");
    EXPECT_TRUE(screen->tableView()->isVisible());
    EXPECT_FALSE(screen->tipLabel()->isVisible());
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), cases.size());
    for (int r = 0; r < cases.size(); ++r) {
        const Case &c = cases[r];
        SCOPED_TRACE(c.name);
        // Six rows of 66 need 396 in height. Scrolling brings the row into view, so the test does
        // not depend on how many fit the window.
        screen->tableView()->scrollToRowAtIndexPath({0, r});
        ScreenDriver::settle();
        TransformDetailCell *cell = row(screen, r);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->height(), 66);
        EXPECT_EQ(cell->transformNameLabel()->text(), c.shownName);
        EXPECT_EQ(cell->integralLabel()->text(), c.points);
        EXPECT_EQ(cell->timeLabel()->text(), minuteText(kMinute));
        // The label exists in every row; without a discount it is only hidden.
        EXPECT_EQ(cell->totalIntegralLabel()->isVisible(), c.struck != nullptr);
        if (c.struck) {
            EXPECT_EQ(cell->totalIntegralLabel()->text(), c.struck);
            EXPECT_TRUE(cell->totalIntegralLabel()->strikeThroughEnabled());
            EXPECT_EQ(cell->totalIntegralLabel()->lineColor(), QColor(Qt::red));
        }
    }
}

TEST_F(TransformDetailViewControllerTest, TheMillisecondsAreDroppedBeforeTheMinuteIsShown)
{
    // 59.999 seconds into a minute: rounding would show the next minute.
    const qint64 last = (kMinute - 1) * 1000 + 999;
    // The two entries are 1700000039999 and 1700000039000, the end and the start of the same
    // second. Both must show the minute that began at kMinute - 60; rounding the first up to
    // 1700000040 would show kMinute.
    server().setReply(PayEndpoints::kStatementRole, "GET", PayEndpoints::kStatement,
                      devserver::Reply::json(QVariantMap{{"rows", QVariantList{entry(1, 5, 5, 100, "", "", last),
                                                                               entry(1, 5, 5, 100, "", "", last - 999)}}}));
    auto *screen = openAndWait();
    // Guards the reads below, which dereference the cells without a further check.
    ASSERT_NE(row(screen, 1), nullptr);
    EXPECT_EQ(row(screen, 0)->timeLabel()->text(), row(screen, 1)->timeLabel()->text());
    EXPECT_EQ(row(screen, 0)->timeLabel()->text(), minuteText(kMinute - 60));
    EXPECT_NE(row(screen, 0)->timeLabel()->text(), minuteText(kMinute));
}

TEST_F(TransformDetailViewControllerTest, AStatementWithoutEntriesShowsTheTipAndNoReplyChangesNothing)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
        bool tip; // else the table, as the screen starts
        int rows;
    };
    // Any JSON reply without a usable entry brings the tip, whether rows is missing, empty or no
    // array, or the reply is a bare array. Without a JSON reply the screen stays as it started,
    // with an empty table and no tip. In the mixed list the 1 is dropped and the object gives the
    // single row.
    const QList<Case> cases{
        {"no rows key", devserver::Reply::json(QVariantMap{{"total", 0}}), true, 0},
        {"empty rows", devserver::Reply::json(QVariantMap{{"rows", QVariantList{}}}), true, 0},
        {"rows that are no array", devserver::Reply::json(QVariantMap{{"rows", "none"}}), true, 0},
        {"a bare array", devserver::Reply::json(QVariantList{entry(1, 5, 5, 100, "", "")}), true, 0},
        {"rows with elements that are no objects", devserver::Reply::json(QVariantMap{{"rows", QVariantList{1, entry(3, 5, 5, 100, "", "")}}}),
         false, 1},
        {"no answer", devserver::Reply::drop(), false, 0},
        {"not JSON", devserver::Reply::raw("<html>502</html>", "text/html", 502), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(PayEndpoints::kStatementRole, "GET", PayEndpoints::kStatement, c.reply);
        auto *screen = openAndWait();
        EXPECT_EQ(screen->tipLabel()->isVisible(), c.tip);
        // Tip and table exclude each other, so exactly one of them is visible in each case.
        EXPECT_EQ(screen->tableView()->isVisible(), !c.tip);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), c.rows);
        EXPECT_TRUE(toasts().isEmpty()) << "no message";
        close();
    }
}

// Goes through three states on one server: nobody logged in, a user who pays, and another user who
// has not. The order matters, as the last step shows something only once the server holds an entry
// for someone else.
TEST_F(TransformDetailViewControllerTest, APaidRechargeShowsInTheStatementOfItsUserOnly)
{
    // Logged out: the request leaves the user out and nothing is listed.
    auto *screen = openAndWait();
    // A copy of the latest request, which here is the one just sent by the logged-out screen.
    const devserver::Request anonymous = requestsTo(PayEndpoints::kStatementRole, PayEndpoints::kStatement).last();
    EXPECT_EQ(anonymous.query.value("pageSize"), "100");
    EXPECT_EQ(anonymous.query.value("pageNumber"), "1");
    EXPECT_FALSE(anonymous.query.contains("userCode"));
    EXPECT_TRUE(screen->tipLabel()->isVisible());
    close();

    logIn("U400");
    auto *pay = presentScreen(new PayViewController);
    ASSERT_TRUE(testsupport::waitFor([pay] { return pay->integralTableView()->isVisible(); }));
    // The first package of the server's list, 100 points for 10, which is where the "+ 100" below
    // comes from.
    ScreenDriver::tapRow(pay->integralTableView(), {0, 0});
    ASSERT_EQ(waitForPayResult(), "支付成功");
    alertTitled("支付结果")->dismissWithClickedButtonIndex(0, false);
    // Takes the recharge down so that the host can present the statement again.
    pay->backAction();
    ScreenDriver::settle();

    screen = openAndWait();
    EXPECT_EQ(requestsTo(PayEndpoints::kStatementRole, PayEndpoints::kStatement).last().query.value("userCode"), "U400");
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(row(screen, 0)->transformNameLabel()->text(), "充值");
    EXPECT_EQ(row(screen, 0)->integralLabel()->text(), "+ 100 积分");
    // A recharge has no discount, so no struck total appears.
    EXPECT_FALSE(row(screen, 0)->totalIntegralLabel()->isVisible());
    close();

    // Overwrites the stored login, so the next screen asks for U401 while the entry of U400 is
    // still on the server.
    logIn("U401");
    screen = openAndWait();
    EXPECT_TRUE(screen->tipLabel()->isVisible()) << "another user's statement stays empty";
}

TEST(CustomLabelTest, TheBarSpansTheTextWhereTheAlignmentPutsIt)
{
    // Every character 10 wide, so the bar's place is known whatever the machine's fonts.
    platform::TextMetrics::setMeasure([](const QString &text, const QFont &, QSize) { return QSize(10 * int(text.size()), 16); });
    struct Case {
        const char *name;
        Qt::Alignment alignment;
        qreal x;
    };
    // "- 10" has four characters and so measures 40 in a label 100 wide. That leaves 60 free: none
    // of it before the text at the left, half of it (30) when centred, all of it at the right.
    const QList<Case> cases{
        {"left", Qt::AlignLeft | Qt::AlignVCenter, 0},
        {"centre", Qt::AlignCenter, 30},
        {"right", Qt::AlignRight | Qt::AlignVCenter, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomLabel label;
        label.resize(100, 21);
        label.setAlignment(c.alignment);
        label.setText("- 10");
        // The strike is opt-in; until it is enabled the rectangle is empty although the text is
        // set.
        EXPECT_TRUE(label.strikeRect().isEmpty()) << "off at start";
        label.setStrikeThroughEnabled(true);
        label.setLineColor(Qt::red);
        // The bar is 1.5 thick and centred in the height of 21: (21 - 1.5) / 2 = 9.75. Its width
        // is that of the text, not of the label.
        EXPECT_EQ(label.strikeRect(), QRectF(c.x, 9.75, 40, 1.5));
        // The bar is drawn over the text in the line colour.
        const QImage drawn = label.grab().toImage();
        // Samples the middle of the 40 wide bar. Pixel row 10 covers 10 to 11, fully inside the
        // bar's 9.75 to 11.25, so the colour is pure red and not blended at an edge.
        EXPECT_EQ(drawn.pixelColor(int(c.x) + 20, 10), QColor(Qt::red));
    }
    // The measure is set for the whole process, so the replacement must not outlive this test.
    platform::TextMetrics::setMeasure({});
}

TEST(IntegalTableViewCellTest, BuildsItsFourViewsOnTheRowItself)
{
    IntegalTableViewCell cell("points");
    EXPECT_EQ(cell.reuseIdentifier(), "points");
    struct Case {
        const char *name;
        QWidget *view;
        QRect frame;
    };
    // The frames are fixed and do not depend on the cell's size, which the test never sets.
    const QList<Case> cases{
        {"left picture", cell.leftImageView(), QRect(20, 10, 30, 30)},
        {"title", cell.titleLabel(), QRect(60, 0, 90, 50)},
        {"new badge", cell.imgView(), QRect(250, 14, 30, 22)},
        {"arrow", cell.IndicatorimgV(), QRect(290, 16, 18, 18)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.view, nullptr);
        EXPECT_EQ(c.view->geometry(), c.frame);
        // The parent matters for the frames too: a child's geometry is relative to its parent, so
        // the same numbers under another view could mean another place.
        EXPECT_EQ(c.view->parentWidget(), &cell) << "not on the content view";
    }
    // The left picture is left for the user of the cell to set, while the badge and the arrow come
    // with theirs.
    EXPECT_TRUE(cell.leftImageView()->image().isNull());
    EXPECT_FALSE(cell.imgView()->image().isNull());
    EXPECT_FALSE(cell.IndicatorimgV()->image().isNull());
    EXPECT_EQ(cell.titleLabel()->font().pixelSize(), 18);
}

} // namespace
