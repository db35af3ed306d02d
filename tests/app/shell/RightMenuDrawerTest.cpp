/*
 * Walks the right-hand drawer menu of the launched application against the test server: its
 * layout, the push switch, login, logout and the name in its header. The fixture launches the
 * application and clears whatever is presented over the root, so each test starts at the bare
 * front screen. From there openMenu() opens the drawer and cell() fetches a row to inspect or tap.
 * Row 0 is the header, which leads to the login screen when logged out and to the personal centre
 * when logged in; row 1 logs out after a confirmation, and row 2 carries the push switch. Login
 * state, user defaults and saved names carry over between the steps of a test, so their order
 * matters.
 */
#include "shell/AppDelegate.h"
#include "shell/HeaderCell.h"
#include "shell/RightCell.h"
#include "shell/RightMenuViewController.h"

#include "account/AccountSession.h"
#include "account/EditUserInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/PersonalCenterViewController.h"
#include "devserver/services/ProfileEndpoints.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/app/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

// The right menu as a person meets it: in its drawer of the launched application.
class RightMenuDrawerTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
        ScreenDriver::settle();
        // The first-install prompt goes first.
        platform::Window *w = ScreenDriver::window();
        // With nothing presented the top controller can be the root itself, which must stay; only
        // one lying over it is dismissed.
        if (platform::ViewController *top = w->topPresentedViewController(); top && top != w->rootViewController())
            top->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
    platform::DrawerController *drawer() { return AppDelegate::shared().drawerController(); }
    // Opens without animation and settles, so the frames can be measured at once. The result is
    // null if the right drawer holds another kind of controller, hence the callers' checks. Tests
    // call it again before each tap on a row, since the screens opened in between may have covered
    // or closed the drawer.
    RightMenuViewController *openMenu()
    {
        drawer()->openDrawerSide(platform::DrawerController::Side::Right, false);
        ScreenDriver::settle();
        return qobject_cast<RightMenuViewController *>(drawer()->rightDrawerViewController());
    }
    // Null when the row holds a cell of another class, so asking for the right type is itself a
    // check: HeaderCell for row 0, RightCell for rows 1 to 5.
    template <typename Cell>
    Cell *cell(RightMenuViewController *menu, int row)
    {
        return qobject_cast<Cell *>(menu->tableView()->cellForRowAtIndexPath({0, row}));
    }
    // The widget's frame in the menu's own view.
    QRect inMenu(RightMenuViewController *menu, QWidget *w)
    {
        // mapTo needs the menu's view to be an ancestor of the widget, so this works only for
        // widgets inside the menu.
        return QRect(w->mapTo(menu->view(), QPoint(0, 0)), w->size());
    }
    // Null whenever another screen is on top, so the tests also use it to wait until the login
    // screen has gone.
    LoginViewController *presentedLogin()
    {
        return qobject_cast<LoginViewController *>(ScreenDriver::visibleScreen());
    }
    platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }
};

TEST_F(RightMenuDrawerTest, TheMenuFitsItsDrawerWithThePictureCentredAndTheSwitchWithinReach)
{
    RightMenuViewController *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const int width = menu->view()->width();
    ASSERT_EQ(width, 200);
    EXPECT_EQ(menu->tableView()->width(), width);

    auto *header = cell<HeaderCell>(menu, 0);
    ASSERT_NE(header, nullptr);
    // One point of tolerance, because QRect::center() rounds down for even widths: a frame from 0
    // with width 200 has its centre at 99, not 100.
    EXPECT_NEAR(inMenu(menu, header->headerImageView()).center().x(), width / 2, 1);
    EXPECT_NEAR(inMenu(menu, header->nameLabel()).center().x(), width / 2, 1);

    auto *push = cell<RightCell>(menu, 2);
    ASSERT_NE(push, nullptr);
    const QRect switchFrame = inMenu(menu, push->switchView());
    EXPECT_TRUE(menu->view()->rect().contains(switchFrame)) << switchFrame.x() << "+" << switchFrame.width();
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        auto *rightCell = cell<RightCell>(menu, row);
        ASSERT_NE(rightCell, nullptr);
        EXPECT_FALSE(rightCell->iconImageView()->pixmap().isNull());
        EXPECT_TRUE(menu->view()->rect().contains(inMenu(menu, rightCell->titleLabel())));
    }

    // A tap on the switch where it shows turns push off, a second one on again.
    ScreenDriver::tap(push->switchView());
    // Push is on while the key "isoff" is absent. Switching off stores "1", and switching on
    // removes the key instead of storing another value.
    EXPECT_EQ(defaults().stringForKey("isoff"), "1");
    EXPECT_FALSE(push->switchView()->isChecked());
    ScreenDriver::tap(push->switchView());
    EXPECT_FALSE(defaults().contains("isoff"));
    EXPECT_TRUE(push->switchView()->isChecked());
}

TEST_F(RightMenuDrawerTest, ALongNameEndsWithAnEllipsisInsideTheDrawer)
{
    // Empty functions take the place of the chat operations, so the direct didLogin below needs no
    // chat server. Both calls come before the menu opens, so the header is filled from this login.
    AccountSession::setChatOperations({[] {}, [] {}, [] {}});
    const QString longName = QStringLiteral("欧阳长名字的班主任老师张三丰先生");
    AccountSession::didLogin("member01", "123456", {{"loginState", 1}, {"userCode", "U0004"},
                                                    {"userName", "member01"}, {"userRealName", longName}});
    RightMenuViewController *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    auto *header = cell<HeaderCell>(menu, 0);
    ASSERT_NE(header, nullptr);
    auto *name = qobject_cast<platform::Label *>(header->nameLabel());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), longName);
    EXPECT_TRUE(menu->view()->rect().contains(inMenu(menu, name)));
    // Checked first, because a name that happened to fit would make the ellipsis check
    // meaningless. text() still holds the full name; only the drawn line is shortened.
    ASSERT_TRUE(name->isTruncated());
    // value(0) gives an empty string when there are no lines, so the next check fails instead of
    // reading past the end.
    const QString shown = name->displayedLines().value(0);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << qPrintable(shown);
    EXPECT_LE(name->fontMetrics().horizontalAdvance(shown), name->width());
}

// After a logout the login form shows the last name and password only while the remember
// box, which a person sees and taps, is ticked.
TEST_F(RightMenuDrawerTest, TheRememberBoxDecidesWhetherTheLoginShowsTheLastUserAfterALogout)
{
    struct Case {
        const char *name;
        bool ticked; // the box as the person leaves it before logging in
    };
    const Case cases[] = {
        {"box cleared before the login", false},
        {"box ticked again before the login", true},
    };
    // Both cases run in the same launched application, so the second starts with the box and the
    // stored user as the first left them. Each round therefore has to end logged out and with the
    // login screen closed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Logged out, the menu's header opens the login screen.
        ScreenDriver::tapRow(openMenu()->tableView(), {0, 0});
        ScreenDriver::settle();
        LoginViewController *login = presentedLogin();
        ASSERT_NE(login, nullptr);
        QPushButton *box = login->rememberBtn();
        ASSERT_TRUE(box->isVisible());
        const QImage before = box->icon().pixmap(22, 22).toImage();
        ASSERT_FALSE(before.isNull()) << "the box shows no picture";
        // The starting state is read, not assumed. The box is tapped once to prove that state and
        // picture both change, and a second time only if that left the wrong state. A box found
        // ticked needs one tap for the cleared case and two for the ticked one, and the second tap
        // must bring back the first picture.
        const bool wasTicked = login->isRemember();
        ScreenDriver::tap(box);
        EXPECT_NE(login->isRemember(), wasTicked);
        const QImage after = box->icon().pixmap(22, 22).toImage();
        ASSERT_FALSE(after.isNull());
        EXPECT_NE(before, after) << "ticked and clear look the same";
        if (login->isRemember() != c.ticked) {
            ScreenDriver::tap(box);
            EXPECT_EQ(box->icon().pixmap(22, 22).toImage(), before);
        }
        ASSERT_EQ(login->isRemember(), c.ticked);

        // keyClicks types into whatever text is already there, so a remembered name would
        // otherwise run together with the typed one.
        login->nameTextFiled()->clear();
        login->passWordTestFiled()->clear();
        QTest::keyClicks(login->nameTextFiled(), QStringLiteral("member01"));
        QTest::keyClicks(login->passWordTestFiled(), QStringLiteral("123456"));
        ScreenDriver::tap(ScreenDriver::findByName(QStringLiteral("loginButton"), login->view()));
        // The login screen leaves only once the login has gone through. From here the old pointer
        // may be stale, and it is not used until it is fetched again below.
        ASSERT_TRUE(waitFor([&] { return !presentedLogin(); }));

        // Log out through the menu's confirmation.
        ScreenDriver::tapRow(openMenu()->tableView(), {0, 1});
        ScreenDriver::settle();
        const auto alerts = platform::AlertView::visibleAlerts();
        ASSERT_FALSE(alerts.isEmpty());
        // The search is limited to the newest alert, so a button with the same text elsewhere on
        // the screen cannot be hit.
        ScreenDriver::tap(ScreenDriver::findOne(QStringLiteral("确定"), alerts.last()));
        ScreenDriver::settle();

        ScreenDriver::tapRow(openMenu()->tableView(), {0, 0});
        ScreenDriver::settle();
        login = presentedLogin();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->nameTextFiled()->text(), c.ticked ? "member01" : "");
        EXPECT_EQ(login->passWordTestFiled()->text(), c.ticked ? "123456" : "");
        login->backAction();
        // The next round must meet a login of its own, not this one sliding away.
        ASSERT_TRUE(waitFor([&] { return !presentedLogin(); }));
    }
}

// A full name changed in 修改信息 is the name the menu shows: when the personal centre over the
// menu closes, and after a logout and a new login (the server's login answers the saved name).
TEST_F(RightMenuDrawerTest, ANameSavedInTheProfileIsTheNameTheMenuShowsAlsoAfterANewLogin)
{
    // Opens the menu again on each call and reads the cell afresh, so a label kept from before an
    // edit or a logout cannot be mistaken for the current one.
    const auto header = [&] { return cell<HeaderCell>(openMenu(), 0)->nameLabel()->text(); };
    // ASSERT macros need a function returning void and leave only this lambda, not the test; the
    // header check after each call is what shows whether the login took.
    const auto logIn = [&] {
        ScreenDriver::tapRow(openMenu()->tableView(), {0, 0}); // 立即登录
        ScreenDriver::settle();
        LoginViewController *login = presentedLogin();
        ASSERT_NE(login, nullptr);
        login->nameTextFiled()->clear();
        login->passWordTestFiled()->clear();
        QTest::keyClicks(login->nameTextFiled(), QStringLiteral("member01"));
        QTest::keyClicks(login->passWordTestFiled(), QStringLiteral("123456"));
        ScreenDriver::tap(ScreenDriver::findByName(QStringLiteral("loginButton"), login->view()));
        ASSERT_TRUE(waitFor([&] { return !presentedLogin(); }));
        ScreenDriver::settle();
    };
    logIn();
    ASSERT_EQ(header(), "张老师");

    // 个人信息 → 修改信息: the full name edited, 确认修改.
    ScreenDriver::tapRow(openMenu()->tableView(), {0, 0});
    ASSERT_TRUE(waitFor([] { return qobject_cast<PersonalCenterViewController *>(ScreenDriver::visibleScreen()); }));
    auto *centre = qobject_cast<PersonalCenterViewController *>(ScreenDriver::visibleScreen());
    // The centre fills its contents after it appears, so the edit button is tapped only once they
    // have arrived.
    ASSERT_TRUE(waitFor([&] { return !centre->contentsArr().isEmpty(); }));
    ScreenDriver::settle();
    ScreenDriver::tap(ScreenDriver::findByName("editButton", centre->navigationController()->view()));
    ASSERT_TRUE(waitFor([] { return qobject_cast<EditUserInfoViewController *>(ScreenDriver::visibleScreen()); }));
    ScreenDriver::settle();
    // Turns null when the edit screen is deleted, which is how the wait below learns that the save
    // went through and the screen closed.
    QPointer<EditUserInfoViewController> edit = qobject_cast<EditUserInfoViewController *>(ScreenDriver::visibleScreen());
    ASSERT_EQ(edit->userRealNameTextFiled()->text(), "张老师");
    edit->userRealNameTextFiled()->setText("张老师乙"); // Chinese, as an input method enters it
    ScreenDriver::tap(ScreenDriver::findByName("confirmButton", edit->view()));
    ASSERT_TRUE(waitFor([&] { return edit.isNull(); })) << "the edit was not saved";
    // Exactly one edit request has to reach the server; a name changed only on the client would
    // not survive the new login at the end.
    ASSERT_EQ(server().requests("cms", devserver::ProfileEndpoints::kEdit).size(), 1);
    ASSERT_EQ(ScreenDriver::visibleScreen(), centre);
    // Watches for the centre's deletion after the back tap; the plain pointer must not be used
    // after that.
    QPointer<PersonalCenterViewController> guarded(centre);
    ScreenDriver::tap(ScreenDriver::findByName("backButton", centre->navigationController()->view()));
    ASSERT_TRUE(waitFor([&] { return guarded.isNull(); }));
    ScreenDriver::settle();
    EXPECT_EQ(header(), "张老师乙") << "the menu keeps the name from before the edit";

    // Out and in again.
    ScreenDriver::tapRow(openMenu()->tableView(), {0, 1}); // 退出登录
    ScreenDriver::settle();
    ASSERT_FALSE(platform::AlertView::visibleAlerts().isEmpty());
    ScreenDriver::tap(ScreenDriver::findOne(QStringLiteral("确定"), platform::AlertView::visibleAlerts().last()));
    ScreenDriver::settle();
    // Logged out, the header shows the login prompt in place of a name, so the name read after the
    // next login cannot be a leftover label.
    ASSERT_EQ(header(), "立即登录");
    logIn();
    EXPECT_EQ(header(), "张老师乙") << "a new login gives the name from before the edit";
}

} // namespace
