/*
 * Checks the personal centre screen from its request to its painted rows: the blank state, the
 * filled profile, the level badge, odd replies, navigation and the points total. open() stores a
 * login and shows the screen, and the tests wait until contentsArr() is filled before they read
 * rows through row() and contents(). Badge layout is tested twice, with fixed text metrics for
 * exact positions and with real fonts on a grabbed picture. The last test follows the points
 * through a recharge and a charge, comparing the screen with the server's own total at each stage.
 */
#include "ProfileScreenTest.h"

#include "account/ChangePassWordViewController.h"
#include "account/EditUserInfoViewController.h"
#include "account/PersonalCenterTableViewCell.h"
#include "account/PersonalCenterViewController.h"
#include "account/VipTableViewCell.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "payment/PayViewController.h"
#include "shell/AppDelegate.h"

#include "platform/kits/WXApi.h"
#include "platform/ui/AlertView.h"

#include "platform/ui/TextMetrics.h"

#include <QFontMetrics>
#include <QLabel>
#include <QJsonDocument>
#include <QPointer>

#include "devserver/services/ProfileEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace ProfileEndpoints = devserver::ProfileEndpoints;

const QString kCentreProfile = ProfileEndpoints::kView;

class PersonalCenterTest : public ProfileScreenTest {
protected:
    void TearDown() override
    {
        // The measure function is set on the class and not on an object, so it would outlive the
        // test and change text sizes in the next ones.
        platform::TextMetrics::setMeasure({});
        ProfileScreenTest::TearDown();
    }

    // The login is stored before the screen is created, because its request carries the userCode.
    // The result is kept in centre, which row() and contents() read.
    PersonalCenterViewController *open()
    {
        storeLogin();
        centre = showInNavigation(new PersonalCenterViewController);
        return centre;
    }

    // Title and content of a row, scrolled into view.
    QPair<QString, QString> row(int section, int r)
    {
        // Scrolling comes first so that the table has a cell for the row to hand out. The name row
        // uses a cell class of its own, hence the two casts; a row with neither class gives two
        // null strings.
        platform::TableView *table = centre->tableView();
        table->scrollToRowAtIndexPath({section, r});
        platform::TableViewCell *cell = table->cellForRowAtIndexPath({section, r});
        if (auto *vip = qobject_cast<VipTableViewCell *>(cell))
            return {vip->titleLabel()->text(), vip->contentLabel()->text()};
        if (auto *plain = qobject_cast<PersonalCenterTableViewCell *>(cell))
            return {plain->titleLabel()->text(), plain->contentLabel()->text()};
        return {};
    }

    // Content texts of the rows in section order, so index 3 is the points row {1, 0} and index 7
    // the last row {3, 1}.
    QStringList contents()
    {
        QStringList out;
        for (int s = 0; s < 4; ++s)
            for (int r = 0; r < centre->tableView()->numberOfRowsInSection(s); ++r)
                out << row(s, r).second;
        return out;
    }

    // The screen row() and contents() read from. It has to be set before either is called, and the
    // points test points it at a new screen for each opening.
    PersonalCenterViewController *centre = nullptr;
};

} // namespace

TEST_F(PersonalCenterTest, EightRowsInFourGroupsWithBlankContentsUntilTheReply)
{
    // The server holds the reply back, so the blank rows can be examined without a race against
    // the profile.
    server().setReply("cms", "GET", kCentreProfile, Reply::never());
    open();
    EXPECT_EQ(centre->title(), "个人信息");
    platform::TableView *table = centre->tableView();
    ASSERT_EQ(table->numberOfSections(), 4);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
    EXPECT_EQ(table->numberOfRowsInSection(2), 2);
    EXPECT_EQ(table->numberOfRowsInSection(3), 2);
    const QStringList titles{"用户名", "用户编码", "修改密码", "积分", "学校名称", "入学时间", "出生日期", "电话号码"};
    QStringList seen;
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r)
            seen << row(s, r).first;
    EXPECT_EQ(seen, titles);
    // A blank content is one space and not an empty string; the filled rows use the same text
    // where a value is missing.
    EXPECT_EQ(contents(), QStringList(8, " "));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 50);
    // The request has to have arrived before first() is called on the recorded list, which must
    // not be empty.
    ASSERT_TRUE(waitForPath("cms", kCentreProfile));
    const auto request = server().requests("cms", kCentreProfile).first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query.value("userCode"), "U0004");
}

TEST_F(PersonalCenterTest, ProfileOfTheDemoUserFillsTheRowsAndTheLevelBadge)
{
    // Fixed metrics: 10 points per character.
    platform::TextMetrics::setMeasure([](const QString &text, const QFont &, QSize) {
        return QSize(int(text.size()) * 10, 14);
    });
    open();
    ASSERT_TRUE(waitFor([&] { return !centre->contentsArr().isEmpty(); }));
    // The third entry stays blank even with a full profile: it is the change-password row, which
    // has no value to show.
    EXPECT_EQ(contents(), (QStringList{"member01", "10004", " ", "300", "西湖小学", "2014", "1985-06-15", "13912345678"}));
    EXPECT_EQ(centre->vipLevel(), 3);
    EXPECT_EQ(centre->levelName(), "金牌会员");
    centre->tableView()->scrollToRowAtIndexPath({0, 0});
    auto *vip = qobject_cast<VipTableViewCell *>(centre->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->label2()->text(), "V3 金牌会员");
    // 70 points of text at x 250 would put the right cap at 320 to 329, past the 320-point
    // row: the badge moves left so the cap ends 8 points inside it.
    EXPECT_EQ(vip->label2()->width(), 70); // "V3 金牌会员"
    // The text has 7 characters and so is 70 wide. From the right: 320 less the 8-point margin,
    // the 9-point cap and the 70 of text leaves x 233.
    EXPECT_EQ(vip->label2()->geometry().topLeft(), QPoint(320 - 8 - 9 - 70, 15));
    EXPECT_EQ(vip->label2()->height(), 20);
    // The caps touch the text on both sides: the left one covers 224 to 232, the right one 303 to
    // 311, which leaves the 8 points up to 320 free.
    EXPECT_EQ(vip->lImageV()->geometry(), QRect(233 - 9, 15, 9, 20));
    EXPECT_EQ(vip->rImageV()->geometry(), QRect(233 + 70, 15, 9, 20));
    // QRect::right() is the last column inside the rectangle, hence the extra 1: the name ends at
    // 217, and columns 218 to 223 are the 6 free points before the cap at 224.
    EXPECT_EQ(vip->contentLabel()->geometry().right(), 233 - 9 - 6 - 1) << "the name ends 6 points before the cap";
}

// Where the badge stands: at x 250 while its right cap ends 8 points inside the row, further
// left for a longer text; before the row is laid out, at 250.
TEST_F(PersonalCenterTest, TheBadgeStandsAt250UnlessItWouldRunPastTheRow)
{
    struct Case {
        const char *name;
        int badgeWidth, rowWidth, x;
    };
    // The limit is x + width + 9 <= row width - 8. For 53 in a 320 row that is 250 + 53 + 9 = 312,
    // which just fits; 54 makes 313 and moves the badge to 249. In a 375 row the limit is 367, and
    // 70 ends at 329. A row width of 0 has to be an exception, since the same sum would put the
    // badge at -87.
    const Case cases[] = {
        {"short text", 40, 320, 250},
        {"ends exactly 8 points inside", 53, 320, 250},
        {"one point more", 54, 320, 249},
        {"the demo member's level", 70, 320, 233},
        {"a wider screen", 70, 375, 250},
        {"not laid out yet", 70, 0, 250},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VipTableViewCell::badgeX(c.badgeWidth, c.rowWidth), c.x) << c.name;
}

// member01's row as the window paints it, with the real fonts: the badge's pill ends inside
// the window, and background shows between the name's last stroke and the pill.
TEST_F(PersonalCenterTest, TheLevelBadgeStandsClearOfTheNameAndInsideTheWindow)
{
    open();
    // No measure function is set in this test, so the sizes come from the fonts that also paint
    // the row.
    ASSERT_TRUE(waitFor([&] { return !centre->contentsArr().isEmpty(); }));
    ScreenDriver::settle();
    auto *vip = qobject_cast<VipTableViewCell *>(centre->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(vip, nullptr);
    ASSERT_EQ(vip->label2()->text(), "V3 金牌会员");
    QWidget *top = vip->window();
    const QPoint origin = vip->mapTo(top, QPoint(0, 0));
    // Grabs from the window and not from the cell, from the cell's left edge to the window's right
    // edge, so the picture holds what is visible there, including any clipping.
    const QImage row = top->grab(QRect(origin, QSize(top->width() - origin.x(), vip->height()))).toImage();
    // Holds the picture to one pixel per point up to the window's edge. The scans below use widget
    // coordinates as pixel columns, so a scaled grab would make them wrong.
    ASSERT_EQ(origin.x() + row.width(), top->width());
    // Right of where the name starts (left of it stand the coloured icon and the title), the
    // pill: strongly coloured pixels (the words on it are dark, the name grey).
    const int nameLeft = vip->contentLabel()->mapTo(vip, QPoint(0, 0)).x();
    // The pill test asks for a strong and fairly bright colour, which dark words and a grey name
    // fail. The ink test asks for brightness alone, so it finds the grey strokes and skips a light
    // background.
    const auto pill = [](QColor c) { return c.hsvSaturation() > 100 && c.value() > 120; };
    const auto ink = [](QColor c) { return c.value() < 200; };
    // Start values that the first match replaces; if nothing matches, pillRight stays -1 and the
    // check after the loop reports a missing badge.
    int pillLeft = row.width(), pillRight = -1;
    for (int x = nameLeft; x < row.width(); ++x)
        for (int y = 0; y < row.height(); ++y)
            if (pill(row.pixelColor(x, y))) {
                pillLeft = std::min(pillLeft, x);
                pillRight = std::max(pillRight, x);
            }
    ASSERT_GE(pillRight, 0) << "no badge painted";
    // Leaves at least 4 columns free: in a row 320 wide the last pill column may be 315 at most,
    // with 316 to 319 behind it.
    EXPECT_LE(pillRight, row.width() - 1 - 4) << "the badge runs to the window's edge";
    // The name's last stroke left of the pill.
    int nameRight = -1;
    // Stops at the pill's first column, so the dark words inside the badge are not counted as part
    // of the name.
    for (int x = nameLeft; x < pillLeft; ++x)
        for (int y = 0; y < row.height(); ++y)
            if (ink(row.pixelColor(x, y)) && !pill(row.pixelColor(x, y)))
                nameRight = std::max(nameRight, x);
    ASSERT_GE(nameRight, 0) << "no name painted";
    // Counts the columns strictly between the two: a name ending at 217 and a pill starting at 224
    // would give 6.
    EXPECT_GE(pillLeft - nameRight - 1, 4) << "the badge touches the name";
    // The name is read whole: the row has room for it left of the badge.
    const QString name = vip->contentLabel()->text();
    // A text wider than its label would be cut off, and the gap measured above would not show
    // that.
    EXPECT_LE(QFontMetrics(vip->contentLabel()->font()).horizontalAdvance(name), vip->contentLabel()->width())
        << qPrintable(name) << " is cut short";
    EXPECT_GT(vip->contentLabel()->x(),
              vip->titleLabel()->x() + QFontMetrics(vip->titleLabel()->font()).horizontalAdvance(vip->titleLabel()->text()))
        << "the name runs into the title";
}

TEST_F(PersonalCenterTest, BadgeTextByLevel)
{
    // A level of 0 or below, or a name that is empty or blank, gives the whole default text. Level
    // 2 with a single space as its name therefore reads V0 and does not keep its 2.
    EXPECT_EQ(PersonalCenterViewController::badgeText(0, "无等级"), "V0 无等级");
    EXPECT_EQ(PersonalCenterViewController::badgeText(0, ""), "V0 无等级");
    EXPECT_EQ(PersonalCenterViewController::badgeText(2, "银牌会员"), "V2 银牌会员");
    EXPECT_EQ(PersonalCenterViewController::badgeText(2, " "), "V0 无等级");
    EXPECT_EQ(PersonalCenterViewController::badgeText(-1, "x"), "V0 无等级");
}

TEST_F(PersonalCenterTest, MissingNullAndTextValuesAndRepliesOfTheWrongShape)
{
    // One reply with several kinds of value: the number 7 shows as "7", while null, an empty
    // string and the absent phone number all show as a blank. vipLevel comes as the text "2" and
    // still has to become the number 2.
    server().setReply("cms", "GET", kCentreProfile,
                      Reply::json(QJsonDocument::fromJson(R"({"userName":"abc12","userNum":7,"integral":null,
                          "schoolName":"","startSchoolYear":"2015","birthDate":"2001-02-03","vipLevel":"2","levelName":"银牌会员"})")
                                      .toVariant()));
    open();
    ASSERT_TRUE(waitFor([&] { return !centre->contentsArr().isEmpty(); }));
    EXPECT_EQ(contents(), (QStringList{"abc12", "7", " ", " ", " ", "2015", "2001-02-03", " "}));
    EXPECT_EQ(centre->vipLevel(), 2);

    // A bare array or text keeps the blank rows; nothing crashes.
    const std::pair<const char *, QVariant> odds[] = {{"an array", QVariant(QVariantList{1, 2})},
                                                      {"text", QVariant(QStringLiteral("busy"))}};
    for (const auto &[name, odd] : odds) {
        SCOPED_TRACE(name);
        server().setReply("cms", "GET", kCentreProfile, Reply::json(odd));
        // The first screen has already asked for this path, so without clearing, the wait below
        // would end at once on the old request.
        server().clearRequests();
        auto *other = new PersonalCenterViewController;
        nav->pushViewController(other, false);
        ASSERT_TRUE(waitForPath("cms", kCentreProfile));
        // A reply of the wrong shape changes nothing that could be waited for, so the test gives
        // it time to be handled before it looks for the absence of data.
        testsupport::settle();
        EXPECT_TRUE(other->contentsArr().isEmpty());
        EXPECT_TRUE(other->userInfoDic().isEmpty());
        nav->popViewControllerAnimated(false);
    }
}

TEST_F(PersonalCenterTest, OnlyThePasswordRowReactsAndTheEditorGetsTheRecord)
{
    open();
    ASSERT_TRUE(waitFor([&] { return !centre->contentsArr().isEmpty(); }));
    // All rows but {0, 2}, the password row. The top screen is compared after each tap, so a
    // failure names the row that reacted.
    for (platform::IndexPath ip : {platform::IndexPath{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}) {
        ScreenDriver::tapRow(centre->tableView(), ip);
        EXPECT_EQ(nav->topViewController(), centre) << ip.section << "," << ip.row;
    }
    centre->tableView()->scrollToRowAtIndexPath({0, 2});
    auto *passwordRow = centre->tableView()->cellForRowAtIndexPath({0, 2});
    auto *arrow = passwordRow->findChild<QLabel *>("arrowImageView");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->geometry().topLeft().x(), 290);
    ScreenDriver::tapRow(centre->tableView(), {0, 2});
    EXPECT_NE(qobject_cast<ChangePassWordViewController *>(nav->topViewController()), nullptr);
    // Back to the personal centre first, so that the edit button is looked for and tapped on that
    // screen.
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();

    ScreenDriver::tap(ScreenDriver::findByName("editButton"));
    auto *edit = qobject_cast<EditUserInfoViewController *>(nav->topViewController());
    ASSERT_NE(edit, nullptr);
    // The editor receives the record already loaded, so its name field is filled as soon as it
    // opens.
    EXPECT_EQ(edit->userInfoDic(), centre->userInfoDic());
    EXPECT_EQ(edit->userNameTextFiled()->text(), "member01");
}

TEST_F(PersonalCenterTest, BackDismissesTheWholeModalStack)
{
    storeLogin();
    auto *host = new BaseViewController;
    ScreenDriver::show(host);
    // Hides the fixture's field of the same name; row() and contents() do not see this screen.
    QPointer<PersonalCenterViewController> centre = new PersonalCenterViewController;
    auto *stack = new BaseNavigationController(centre);
    host->presentViewController(stack, false);
    ScreenDriver::settle();
    stack->pushViewController(new ChangePassWordViewController, false);
    ASSERT_EQ(host->presentedViewController(), stack);
    // Called on the bottom screen while the password screen lies on top of it: the whole presented
    // stack has to go, not just one level.
    centre->backAction();
    // The condition also moves the test clock on by 1000 at each poll, so a dismissal that runs on
    // that clock can come to its end.
    ASSERT_TRUE(waitFor([&] { clock->advance(1000); return host->presentedViewController() == nullptr; }));
}

namespace {

// A reply of the application's own request layer, waited for.
QVariant fetch(const QString &base, const QString &path, const QVariantMap &params, const QString &method)
{
    QVariant result;
    bool done = false;
    DOVDataService::requestGeneralURL(base, path, params, method, [&](const QVariant &reply) {
        result = reply;
        done = true;
    });
    waitFor([&] { return done; });
    return result;
}

// Returns null when no visible alert has the title, so it can serve as a wait condition before the
// alert is used.
platform::AlertView *alertTitled(const QString &title)
{
    for (auto *a : platform::AlertView::visibleAlerts())
        if (a->title() == title)
            return a;
    return nullptr;
}

} // namespace

// 个人信息's 积分 is the total the buy prompts show as 我的积分 (the user's level reply of the
// education server), and follows it after a recharge and a charge: each opening shows the
// server's total at that time.
TEST_F(PersonalCenterTest, ThePointsRowShowsTheTotalOfTheBuyPromptsAfterARechargeAndACharge)
{
    // Login, WeChat registration and the installed flag are in place before the recharge screen
    // below asks for a payment.
    storeLogin();
    AppDelegate::shared().registerWeChat();
    platform::WXApi::setInstalled(true);
    auto *host = new BaseViewController;
    ScreenDriver::show(host);
    // Asks the server directly, apart from the screen, so the two figures can be compared. The
    // std::string makes a mismatch readable in the test's output.
    const auto promptTotal = [] {
        const QVariant reply = fetch(ServerConfig::EducationBaseURL(), "/retailUserManager/getUserVipLevelInfoToInterface.action",
                                     {{"userCode", "U0004"}}, "GET");
        return JsonValue::text(reply.toMap().value("userScore")).toStdString();
    };
    // Opens 个人信息 over the host, reads its 积分 row and closes it with its back button.
    const auto shownPoints = [&] {
        // A new screen for each reading, as the total is fetched on opening. It is stored in the
        // fixture's centre because row() reads from there.
        centre = new PersonalCenterViewController;
        host->presentViewController(new BaseNavigationController(centre), false);
        ScreenDriver::settle();
        if (!waitFor([&] { return !centre->contentsArr().isEmpty(); }))
            return std::string("(no profile)");
        const std::string points = row(1, 0).second.toStdString();
        EXPECT_EQ(row(1, 0).first, "积分");
        // Searched within this screen's own navigation view, so that a back button elsewhere in
        // the window is not hit.
        ScreenDriver::tap(ScreenDriver::findByName("backButton", centre->navigationController()->view()));
        EXPECT_TRUE(waitFor([&] { clock->advance(1000); return host->presentedViewController() == nullptr; }));
        return points;
    };

    EXPECT_EQ(promptTotal(), "300");
    EXPECT_EQ(shownPoints(), "300");

    // A recharge of 100 points on the recharge screen, paid in WeChat.
    auto *recharge = new PayViewController;
    host->presentViewController(new BaseNavigationController(recharge), false);
    ASSERT_TRUE(waitFor([&] { return recharge->integralTableView()->isVisible(); }));
    ScreenDriver::settle();
    // The first row is the 100-point offer, as the totals show: 300 before it and 400 after.
    ScreenDriver::tapRow(recharge->integralTableView(), {0, 0});
    ASSERT_TRUE(waitFor([] { return alertTitled("支付结果") != nullptr; }));
    EXPECT_EQ(alertTitled("支付结果")->message(), "支付成功");
    // The alert is closed without animation before leaving the recharge screen, so it does not
    // stay over the screens opened next.
    alertTitled("支付结果")->dismissWithClickedButtonIndex(0, false);
    recharge->backAction();
    ASSERT_TRUE(waitFor([&] { clock->advance(1000); return host->presentedViewController() == nullptr; }));
    EXPECT_EQ(promptTotal(), "400");
    EXPECT_EQ(shownPoints(), "400");

    // A 30-point literacy column charged as its screen charges it.
    const QVariant charged = fetch(ServerConfig::MainSiteBaseURL(), "/integralManager/insertIntegralDetail.action",
                                   {{"columnName", "识字第二课"}, {"moduleName", "识字启蒙"}, {"moduleType", "02"},
                                    {"totalIntegral", "30"}, {"userCode", "U0004"}, {"integralDetailType", "2"},
                                    {"columnCode", "C0202"}},
                                   "POST");
    // Checked with ASSERT before the totals: if the charge was refused, the two comparisons below
    // would say nothing about the screen.
    ASSERT_EQ(charged.toMap().value("result").toInt(), 1);
    EXPECT_EQ(promptTotal(), "370");
    EXPECT_EQ(shownPoints(), "370");
}
