/*
 * Builds lists of closures that drive the real account screens by tapping rows, filling fields and
 * calling actions, with screenshots in between. Building a list touches no screen; the caller runs
 * the entries in order, and each relies on the state its predecessors left. Screens are looked up
 * when a step runs, and where a lookup finds no screen of the expected type, the action is
 * skipped.
 */
#include "shell/AccountTourSteps.h"

#include "account/LoginViewController.h"
#include "account/PersonalCenterViewController.h"
#include "broadcast/BlessViewController.h"
#include "shell/AppDelegate.h"
#include "shell/LeftMenuViewController.h"
#include "shell/RightMenuViewController.h"
#include "shell/TourScreens.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

// The demo member of the local servers (devserver/data/demo-users.json).
const QString kDemoName = QStringLiteral("member01");
const QString kDemoPassword = QStringLiteral("123456");

// Opens the drawer without animation, then taps a row of section 0. Row 0 leads to the login
// screen or to the personal centre, depending on whether a user is logged in.
void tapRightMenuRow(int row)
{
    tour::drawer()->openDrawerSide(platform::DrawerController::Side::Right, false);
    if (auto *right = qobject_cast<RightMenuViewController *>(tour::drawer()->rightDrawerViewController()))
        right->tableView()->tapRowAtIndexPath({0, row});
}

// Shared by both step lists. The fields are filled before loginAction is called, and nothing
// happens unless the login screen is the one presented.
void logIn()
{
    if (auto *login = tour::presentedScreen<LoginViewController>()) {
        login->nameTextFiled()->setText(kDemoName);
        login->passWordTestFiled()->setText(kDemoPassword);
        login->loginAction();
    }
}

} // namespace

QList<std::function<void()>> AccountTourSteps::loginSteps()
{
    QList<std::function<void()>> out;
    out.append([] { tapRightMenuRow(0); });
    out.append(&logIn);
    // A step of its own, so that what the login started can settle before its screen is dismissed
    // and the drawer closed.
    out.append([] {
        tour::dismissPresented();
        tour::drawer()->closeDrawerAnimated(false);
    });
    return out;
}

QList<std::function<void()>> AccountTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    // The closures outlive this call, so prefix and shoot are captured by value. name is kept as a
    // bare pointer and must therefore be a string literal. With the prefix "07", "-login" is shot
    // as "07-login" and "b-personal-centre" as "07b-personal-centre".
    auto shot = [prefix, shoot](const char *name) {
        return [prefix, shoot, name] { shoot(prefix + QLatin1String(name)); };
    };
    QList<std::function<void()>> out;
    // Logged out, the right menu's header opens the login screen.
    out.append([] { tapRightMenuRow(0); });
    out.append(shot("-login"));
    out.append(&logIn);
    out.append([] { tour::drawer()->openDrawerSide(platform::DrawerController::Side::Right, false); });
    out.append(shot("a-right-menu-logged-in"));
    // Logged in, the header opens the personal centre; its right bar button the editor.
    out.append([] { tapRightMenuRow(0); });
    out.append(shot("b-personal-centre"));
    out.append([] {
        if (auto *centre = tour::presentedScreen<PersonalCenterViewController>())
            centre->editAction();
    });
    out.append(shot("c-profile-editor"));
    out.append([] {
        if (auto *nav = qobject_cast<platform::NavigationController *>(tour::presented())) {
            // Leaves the profile editor. Popping without animation lets the next line find the
            // personal centre on top at once; its row 2 then opens the password change.
            nav->popViewControllerAnimated(false);
            if (auto *centre = qobject_cast<PersonalCenterViewController *>(nav->topViewController()))
                centre->tableView()->tapRowAtIndexPath({0, 2});
        }
    });
    out.append(shot("d-password-change"));
    out.append([] { tour::dismissPresented(); });
    // The advice board with the name line of a logged-in user.
    out.append([] {
        // Row 1 of the left menu opens the advice board; the shot waits for the next step, when
        // the board has settled.
        tour::drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
        if (auto *left = qobject_cast<LeftMenuViewController *>(tour::drawer()->leftDrawerViewController()))
            left->tableView()->tapRowAtIndexPath({0, 1});
    });
    out.append(shot("e-advice-logged-in"));
    // The greeting view of a quick broadcast without a page.
    out.append([] {
        // The view gets fixed texts and no message id, so the shot does not depend on a broadcast
        // being available.
        auto *bless = new BlessViewController;
        bless->setLabelString(QStringLiteral("开学安全第一课：上学放学路上请注意交通安全"));
        bless->setContentString(QStringLiteral("各位家长：新学期开始了，请提醒孩子上学、放学路上遵守交通规则，不在路边逗留玩耍。"));
        AppDelegate::shared().window()->rootViewController()->presentViewController(bless, false);
    });
    out.append(shot("f-greeting"));
    out.append([] { tour::dismissPresented(); });
    return out;
}
