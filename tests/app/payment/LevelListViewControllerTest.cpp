/*
 * Checks the member level list screen against the devserver: the rows and pictures it builds from
 * a reply, what it does with replies of another shape, and the button that leads to the recharge.
 * A test may replace the server's reply, then presents a fresh screen, waits for its request to be
 * recorded and reads the cells. The tests with cases reuse one host and one server, so a case ends
 * by dismissing its screen.
 */
#include "PaymentScreenTest.h"

#include "payment/LevelCell.h"
#include "payment/LevelListViewController.h"
#include "payment/PayViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QLabel>
#include <QPushButton>

namespace {

namespace PayEndpoints = devserver::PayEndpoints;
using testsupport::ScreenDriver;

QVariantMap level(int n, const QString &name, QVariant discount, QVariant need)
{
    return {{"VIPLEVEL", n}, {"LEVELNAME", name}, {"DISCOUNT", discount}, {"NEEDMENOY", need}};
}

class LevelListViewControllerTest : public PaymentScreenTest {
protected:
    // The count is taken before the screen is presented, because the server still holds the
    // requests of earlier cases; waiting for a non-empty list would pass at once from the second
    // case on. A recorded request does not mean the reply has been shown, hence the settle after
    // it.
    LevelListViewController *openAndWait()
    {
        const int before = requestsTo(PayEndpoints::kLevelsRole, PayEndpoints::kLevels).size();
        auto *screen = presentScreen(new LevelListViewController);
        EXPECT_TRUE(testsupport::waitFor([&] { return requestsTo(PayEndpoints::kLevelsRole, PayEndpoints::kLevels).size() > before; }));
        testsupport::settle(100);
        return screen;
    }
    // Answers null when there is no cell or it is not a LevelCell, so check the result before
    // reading labels.
    static LevelCell *row(LevelListViewController *screen, int r)
    {
        return dynamic_cast<LevelCell *>(screen->tableView()->cellForRowAtIndexPath({0, r}));
    }
    // A shown picture does not carry its file name, so its pixels are compared with each
    // candidate. Answering a name keeps a failure readable.
    static QString shownPicture(LevelCell *cell)
    {
        const QImage shown = cell->bgImageView()->image().toImage();
        for (const char *name : {"topcell.png", "middlecell.png", "bottomcell.png"})
            if (shown == platform::Images::named(name).toImage())
                return name;
        return "(other)";
    }
};

TEST_F(LevelListViewControllerTest, EachLevelIsARowOfFourColumnsOnItsPicture)
{
    struct Case {
        const char *name;
        std::optional<QVariantList> reply; // nothing: the devserver's own list
        QStringList pictures;
        QStringList firstRow;
    };
    // The pictures follow the row's place: a single row takes the top one, the last of several
    // takes the bottom one, and rows between take the middle one. The second level sends 9.5 as a
    // number and "200" as text, so both kinds must show alike.
    const QList<Case> cases{
        {"the server's levels", std::nullopt, {"topcell.png", "middlecell.png", "middlecell.png", "bottomcell.png"},
         {"1", "普通会员", "100", "0"}},
        {"one level", QVariantList{level(1, "会员", 100, 0)}, {"topcell.png"}, {"1", "会员", "100", "0"}},
        {"two levels", QVariantList{level(1, "会员", 100, 0), level(2, "银卡", 9.5, "200")}, {"topcell.png", "bottomcell.png"},
         {"1", "会员", "100", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a case that has no reply of its own would get the one set by an earlier
        // case.
        server().clearOverrides();
        if (c.reply) {
            server().setReply(PayEndpoints::kLevelsRole, "GET", PayEndpoints::kLevels, devserver::Reply::json(*c.reply));
        }
        auto *screen = openAndWait();
        EXPECT_EQ(screen->title(), "会员等级");
        EXPECT_EQ(screen->tableView()->separatorStyle(), platform::TableView::SeparatorStyle::None);
        // Stops the test on a wrong count, since the loop below asks for one cell per expected
        // picture.
        ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), c.pictures.size());
        QStringList pictures;
        for (int r = 0; r < c.pictures.size(); ++r) {
            LevelCell *cell = row(screen, r);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->height(), 44);
            EXPECT_EQ(cell->selectionStyle(), platform::TableViewCell::SelectionStyle::None);
            pictures << shownPicture(cell);
        }
        EXPECT_EQ(pictures, c.pictures);
        LevelCell *first = row(screen, 0);
        EXPECT_EQ((QStringList{first->levelLabel()->text(), first->titleLabel()->text(), first->discountLabel()->text(),
                               first->amountLabel()->text()}),
                  c.firstRow);
        // Integer division, as the cell must do it too: a width of 375 gives columns of 93 at 0,
        // 93, 186 and 279, with 3 pixels left over at the right.
        const int w = first->width() / 4;
        EXPECT_EQ(first->levelLabel()->geometry(), QRect(0, 0, w, 44));
        EXPECT_EQ(first->titleLabel()->geometry(), QRect(w, 0, w, 44));
        EXPECT_EQ(first->discountLabel()->geometry(), QRect(2 * w, 0, w, 44));
        EXPECT_EQ(first->amountLabel()->geometry(), QRect(3 * w, 0, w, 44));
        if (c.pictures.size() == 2) {
            EXPECT_EQ(row(screen, 1)->discountLabel()->text(), "9.5");
            EXPECT_EQ(row(screen, 1)->amountLabel()->text(), "200");
        }
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

TEST_F(LevelListViewControllerTest, RepliesOfAnotherShapeLeaveTheScreenAsItIs)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
        int rows;
    };
    // An object is not searched for levels, even when its "rows" would hold a good one. In the
    // last case 7 and "x" are skipped and the one object still becomes a row.
    const QList<Case> cases{
        {"no answer", devserver::Reply::drop(), 0},
        {"an empty array", devserver::Reply::json(QVariantList{}), 0},
        {"an object", devserver::Reply::json(QVariantMap{{"rows", QVariantList{level(1, "会员", 100, 0)}}}), 0},
        {"not JSON", devserver::Reply::raw("<html>502</html>", "text/html", 502), 0},
        {"elements that are no objects are left out", devserver::Reply::json(QVariantList{7, "x", level(3, "金卡", 90, 500)}), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(PayEndpoints::kLevelsRole, "GET", PayEndpoints::kLevels, c.reply);
        auto *screen = openAndWait();
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), c.rows);
        // The title shows that the screen is still up, so a bad reply neither closes nor replaces
        // it.
        EXPECT_TRUE(ScreenDriver::isShowing("会员等级"));
        EXPECT_TRUE(toasts().isEmpty()) << "no message";
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

TEST_F(LevelListViewControllerTest, TheRechargeButtonPresentsTheRechargeInItsOwnStack)
{
    auto *screen = openAndWait();
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr) << "the screen does not add it itself";
    screen->setUpBarButton();
    ScreenDriver::settle();
    platform::BarButtonItem *item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->button(), nullptr);
    EXPECT_EQ(item->button()->text(), "充值");
    EXPECT_EQ(item->button()->size(), QSize(60, 30));
    ScreenDriver::tap(item->button());
    ScreenDriver::settle();
    // The recharge may appear later than the tap, so the wait goes by the type of the visible
    // screen.
    ASSERT_TRUE(testsupport::waitFor([] { return dynamic_cast<PayViewController *>(ScreenDriver::visibleScreen()); }));
    auto *pay = dynamic_cast<PayViewController *>(ScreenDriver::visibleScreen());
    // Being first in its stack means the recharge was not pushed onto the level list's stack; the
    // next check shows that the list itself presented that new stack.
    EXPECT_EQ(pay->navigationController()->viewControllers().first(), pay);
    EXPECT_EQ(screen->presentedViewController(), pay->navigationController());
}

} // namespace
