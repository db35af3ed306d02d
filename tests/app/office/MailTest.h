#pragma once

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "devserver/services/MailEndpoints.h"

#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"

#include <QUrlQuery>

// The office mail against the in-process servers: a stored login as a demo member
// (data/demo-users.json) and a manual clock, so toasts and slides are stepped through.
class MailTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        clock = &useManualScheduler();
    }

    static void storeLogin(const QString &userCode = QStringLiteral("U0004"),
                           const QString &realName = QStringLiteral("张老师"))
    {
        auto &d = platform::UserDefaults::standardUserDefaults();
        d.setObject(QVariantMap{{"userCode", userCode}, {"userName", "member01"}, {"userRealName", realName}},
                    QStringLiteral("OAUserDic"));
        d.synchronize();
    }

    // Requests that reached the office server at this literal path.
    QList<devserver::Request> mailRequests(const char *path) { return server().requests("oa", path); }
    bool waitForMailRequests(const char *path, int count = 1)
    {
        return testsupport::waitFor([&] { return mailRequests(path).size() >= count; });
    }
    // The query fields of a GET, or the form fields of a POST.
    static QVariantMap fields(const devserver::Request &r) { return r.method == "GET" ? r.query : r.form; }

    // Lets a toast's time pass, so the next one shows alone.
    void passToasts()
    {
        clock->advance(3000);
        testsupport::ScreenDriver::settle();
    }
    static QStringList toasts() { return testsupport::ScreenDriver::overlayTexts(); }

    platform::ManualScheduler *clock = nullptr;
};
