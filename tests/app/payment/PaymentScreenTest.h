#pragma once

#include "core/BaseNavigationController.h"
#include "core/BaseViewController.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "devserver/services/PayEndpoints.h"
#include "shell/AppDelegate.h"

#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/kits/WXApi.h"
#include "platform/ui/AlertView.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include <QPointer>

// A payment screen presented over a plain host screen against the in-process devserver, on
// a manual clock (toasts stay until the clock moves), with the WeChat kit registered as the
// launch registers it and the WeChat client installed unless a test says otherwise.
class PaymentScreenTest : public testsupport::AppServerFixture {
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

    static void logIn(const QString &userCode)
    {
        auto &d = platform::UserDefaults::standardUserDefaults();
        d.setObject(QVariantMap{{"userCode", userCode}, {"userName", "member01"}, {"userRealName", "张老师"}}, "OAUserDic");
        d.setBool(true, "loginState");
    }

    QStringList toasts() { return testsupport::ScreenDriver::overlayTexts(); }
    bool waitForToast(const QString &text)
    {
        return testsupport::waitFor([&] { return toasts().contains(text); });
    }

    // The alert on screen with this title, or null.
    static platform::AlertView *alertTitled(const QString &title)
    {
        for (auto *a : platform::AlertView::visibleAlerts())
            if (a->title() == title)
                return a;
        return nullptr;
    }
    // Waits for the "支付结果" alert and answers its message.
    QString waitForPayResult()
    {
        if (!testsupport::waitFor([] { return alertTitled("支付结果") != nullptr; }))
            return "(no alert)";
        return alertTitled("支付结果")->message();
    }

    QList<devserver::Request> requestsTo(const char *role, const char *path)
    {
        return server().requests(QString::fromLatin1(role), QString::fromLatin1(path));
    }

    // A JSON request of the application's own request layer, waited for.
    static QVariant fetch(const QString &base, const QString &path, const QVariantMap &params, const QString &method)
    {
        QVariant result;
        bool done = false;
        DOVDataService::requestGeneralURL(base, path, params, method, [&](const QVariant &reply) {
            result = reply;
            done = true;
        });
        testsupport::waitFor([&] { return done; });
        return result;
    }
    static int balance(const QString &userCode)
    {
        return fetch(ServerConfig::EducationBaseURL(), "/retailUserManager/getUserVipLevelInfoToInterface.action",
                     {{"userCode", userCode}}, "GET").toMap().value("userScore").toInt();
    }
    static QVariantList statement(const QString &userCode)
    {
        return fetch(ServerConfig::EducationBaseURL(), "/integralManager/getIntegralDetailListToInterface",
                     {{"userCode", userCode}, {"pageSize", 100}, {"pageNumber", 1}}, "GET").toMap().value("rows").toList();
    }
    // The gateway's outcome of the next payment (-2: the user cancels in WeChat).
    static void nextPaymentEndsWith(int ret)
    {
        fetch(ServerConfig::MainSiteBaseURL(), "wxpay/nextOutcome", {{"ret", ret}}, "POST");
    }

    platform::ManualScheduler *clock = nullptr;
    QPointer<BaseViewController> host;
};
