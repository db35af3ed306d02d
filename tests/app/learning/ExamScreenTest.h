/*
 * Gives answer-activity tests a navigation stack that is already on show, with the server, the
 * network status and the time under the test's control. SetUp installs the manual clock and the
 * network status first and only then builds and shows the controllers; a test logs a user in,
 * pushes its screen and judges the result by the toasts, alerts and recorded requests. The clock
 * is shared by the whole test, so a toast stays in the list until the clock moves, and a test
 * expecting the same text twice has to clear it in between.
 */
#pragma once

#include "core/BaseNavigationController.h"
#include "core/BaseViewController.h"
#include "devserver/services/ExamEndpoints.h"
#include "learning/SubjectModel.h"

#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include <QPointer>

// An answer-activity screen pushed on a navigation stack against the in-process devserver,
// on a manual clock (toasts stay until the clock moves).
class ExamScreenTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        clock = &useManualScheduler();
        // Forced before the controllers exist, so that a screen asking for the status at any time
        // in the test sees Wi-Fi.
        platform::Reachability::setForcedStatus(platform::Reachability::ReachableViaWiFi);
        host = new BaseViewController;
        nav = new BaseNavigationController(host);
        testsupport::ScreenDriver::show(nav);
    }
    void TearDown() override
    {
        // The forced status is static and outlives the fixture object; without this reset the next
        // test would inherit it.
        platform::Reachability::setForcedStatus(std::nullopt);
        AppServerFixture::TearDown();
    }

    template <class T>
    T *push(T *screen)
    {
        nav->pushViewController(screen, false);
        testsupport::ScreenDriver::settle();
        return screen;
    }

    static void logIn(const QString &userCode)
    {
        // Logging in here means writing the stored user record directly, with no request to the
        // server. Only the user code varies; the two names are fixed.
        platform::UserDefaults::standardUserDefaults().setObject(
            QVariantMap{{"userCode", userCode}, {"userName", "member01"}, {"userRealName", "张老师"}}, "OAUserDic");
    }
    // Gives the user an exam location on the server, as the location screen does.
    void setLocation(const QString &userCode);

    QStringList toasts() { return testsupport::ScreenDriver::overlayTexts(); }
    bool waitForToast(const QString &text)
    {
        return testsupport::waitFor([&] { return toasts().contains(text); });
    }
    // Lets the toasts go.
    void clearToasts()
    {
        clock->advance(5000);
        testsupport::ScreenDriver::settle();
    }
    static platform::AlertView *alertTitled(const QString &title)
    {
        // The title has to match exactly. With no such alert the result is null, which lets a test
        // check for absence too.
        for (auto *a : platform::AlertView::visibleAlerts())
            if (a->title() == title)
                return a;
        return nullptr;
    }
    QList<devserver::Request> requestsTo(const char *path)
    {
        return server().requests(devserver::ExamEndpoints::kRole, QString::fromLatin1(path));
    }
    // Waits until the path has had more than `before` requests and the screen's overlay went.
    ::testing::AssertionResult waitForReply(const char *path, int before);

    static std::shared_ptr<SubjectModel> subject(const QString &code, const QString &name = QStringLiteral("校园安全闯关赛"))
    {
        return SubjectModel::create<SubjectModel>(QVariantMap{{"SUBJECTCODE", code}, {"SUBJECTNAME", name},
                                                              {"BEGINTIME", 1764547200000LL}, {"ENDTIME", 1798675200000LL}});
    }

    platform::ManualScheduler *clock = nullptr;
    // QPointer turns null when its widget is deleted, so a late look at either controller gives
    // null and not a dangling address.
    QPointer<BaseViewController> host;
    QPointer<BaseNavigationController> nav;
};
