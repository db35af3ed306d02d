/*
 * Decides what happens when the office is opened from the menu. Without a stored user code it
 * presents the login screen; otherwise it logs in again with the stored name and password, and
 * OfficeGateDecision turns the reply into one outcome, such as a message, a screen to join or
 * sign, or the office itself in the drawer's center. On the way in, the new reply may also replace
 * the stored one.
 */
#include "account/OfficeGate.h"

#include "account/AddOrganizationViewController.h"
#include "account/LoginReply.h"
#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "account/OfficeGateDecision.h"
#include "account/SignAgreementViewController.h"
#include "data/DOVDataService.h"
#include "office/MainTabBarController.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/DrawerController.h"
#include "shell/AppDelegate.h"
#include "core/BaseNavigationController.h"
#include "core/BaseViewController.h"

#include <QPointer>

namespace {
void presentOver(BaseViewController *menu, platform::ViewController *screen)
{
    // Screens such as the login push further pages, so each gets a navigation stack of its own.
    menu->presentViewController(new BaseNavigationController(screen), true);
}
} // namespace

void OfficeGate::openOffice(BaseViewController *menu)
{
    if (!menu)
        return;
    if (OAAcountTool::getOAUserCode().isNull()) {
        presentOver(menu, new LoginViewController);
        return;
    }
    menu->showHUD();
    QVariantMap params;
    const QString name = OAAcountTool::getOAUserName();
    const QString password = OAAcountTool::getOAPassWord();
    // A missing value is left out, not sent empty, and a password never goes without its name.
    if (!name.isNull()) {
        params.insert(QStringLiteral("userName"), name);
        if (!password.isNull())
            params.insert(QStringLiteral("password"), password);
    }
    QPointer<BaseViewController> guard(menu);
    DOVDataService::requestMessageWithURL(
        QStringLiteral("/retailUserManager/userLoginToInterface.action"), params, QStringLiteral("POST"),
        [guard](const QVariant &reply) {
            if (!guard)
                return;
            BaseViewController *menu = guard;
            menu->hideHUD();
            // The protocol state comes from the reply stored earlier, so it has to be read before
            // the Enter case replaces that reply.
            const auto result = OfficeGateDecision::decide(reply, OAAcountTool::getOAProtocolState());
            using Outcome = OfficeGateDecision::Outcome;
            switch (result.outcome) {
            case Outcome::NoReply:
            case Outcome::Refused:
            case Outcome::Pending:
                menu->showTextMessage(result.message);
                break;
            case Outcome::Join:
                presentOver(menu, new AddOrganizationViewController);
                break;
            case Outcome::Sign:
                presentOver(menu, new SignAgreementViewController);
                break;
            case Outcome::Enter:
                if (result.replaceStored) {
                    // The new reply is stored and synchronized before the office opens, so its
                    // screens don't start from the old one.
                    LoginReply::remove();
                    LoginReply::store(reply.toMap());
                    platform::UserDefaults::standardUserDefaults().synchronize();
                }
                jumpToTabbar();
                break;
            case Outcome::Nothing:
                break;
            }
        });
}

void OfficeGate::jumpToTabbar()
{
    platform::DrawerController *drawer = AppDelegate::shared().drawerController();
    if (!drawer)
        return;
    drawer->setCenterViewController(new MainTabBarController, true);
}
