#pragma once

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "account/OAAcountTool.h"
#include "core/BaseNavigationController.h"

#include "platform/app/Keychain.h"
#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"

#include <QLineEdit>
#include <QPushButton>

// The account screens against the in-process servers, with a demo user's stored login and
// a manual clock (toasts and slides are instant to step through).
class ProfileScreenTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        clock = &useManualScheduler();
    }

    // The stored account of a login as a demo user (data/demo-users.json).
    static void storeLogin(const QString &userCode = QStringLiteral("U0004"),
                           const QString &name = QStringLiteral("member01"),
                           const QString &password = QStringLiteral("123456"),
                           const QString &realName = QStringLiteral("张老师"))
    {
        auto &d = platform::UserDefaults::standardUserDefaults();
        d.setObject(QVariantMap{{"userCode", userCode}, {"userName", name}, {"userRealName", realName}},
                    QStringLiteral("OAUserDic"));
        d.setObject(name, QStringLiteral("OAuserName"));
        d.setObject(password, QStringLiteral("OApassword"));
        d.setBool(true, QStringLiteral("loginState"));
        d.setObject(QStringLiteral("杭州市"), QStringLiteral("cityNow"));
        d.synchronize();
        platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
        item.setObject(name, platform::kSecAttrAccount);
        item.setObject(password, platform::kSecValueData);
    }

    // Shows a screen as the root of a navigation stack in the window.
    template <class Screen>
    Screen *showInNavigation(Screen *screen)
    {
        nav = new BaseNavigationController(screen);
        testsupport::ScreenDriver::show(nav);
        testsupport::ScreenDriver::settle();
        return screen;
    }

    // A person's tap on a control of a form: toasts cover the screen until they go, and
    // while the keyboard is up the first tap anywhere only puts it away.
    void press(QWidget *control)
    {
        clock->advance(2000);
        testsupport::ScreenDriver::settle();
        QWidget *shield = testsupport::ScreenDriver::findByName(QStringLiteral("tapToDismissKeyboard"));
        if (shield && shield->isVisible())
            testsupport::ScreenDriver::tap(shield);
        testsupport::ScreenDriver::tap(control);
    }

    // Text toasts and icon toasts shown anywhere in the window.
    static QStringList toasts() { return testsupport::ScreenDriver::overlayTexts(); }

    bool waitForPath(const QString &role, const QString &path, int count = 1)
    {
        return testsupport::waitFor([&] { return server().requests(role, path).size() >= count; });
    }

    platform::ManualScheduler *clock = nullptr;
    BaseNavigationController *nav = nullptr;
};
