#pragma once

#include "core/BaseNavigationController.h"
#include "core/BaseViewController.h"
#include "shell/AppDelegate.h"

#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/kits/WXApi.h"
#include "platform/ui/ProgressHUD.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

// A learning screen shown as the root of its own navigation stack, presented over a plain
// host screen, against the in-process devserver, on a manual clock (toasts stay until the
// clock moves), with the WeChat kit registered as the launch does and the WeChat client
// installed unless a test says otherwise.
class LearningScreenTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        clock = &useManualScheduler();
        AppDelegate::shared().registerWeChat();
        platform::WXApi::setInstalled(true);
        host = new BaseViewController;
        testsupport::ScreenDriver::show(host);
    }

    template <class T>
    T *presentScreen(T *screen)
    {
        host->presentViewController(new BaseNavigationController(screen), false);
        testsupport::ScreenDriver::settle();
        return screen;
    }

    // A stored login as the account's login screen leaves it.
    static void logIn(const QString &userCode = QStringLiteral("U0004"))
    {
        auto &d = platform::UserDefaults::standardUserDefaults();
        d.setObject(QVariantMap{{"userCode", userCode}, {"userName", "member01"}, {"userRealName", "张老师"}}, "OAUserDic");
        d.setBool(true, "loginState");
    }
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }

    static void type(QLineEdit *field, const QString &text)
    {
        field->clear();
        const bool keyable =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
        if (!keyable)
            field->setText(text); // Chinese: entered as an input method would
        else
            QTest::keyClicks(field, text);
    }

    QStringList toasts() { return testsupport::ScreenDriver::overlayTexts(); }
    bool waitForToast(const QString &text)
    {
        return testsupport::waitFor([&] { return toasts().contains(text); });
    }
    QList<devserver::Request> requestsTo(const char *role, const char *path)
    {
        return server().requests(QString::fromLatin1(role), QString::fromUtf8(path));
    }

    platform::ManualScheduler *clock = nullptr;
    QPointer<BaseViewController> host;
};
