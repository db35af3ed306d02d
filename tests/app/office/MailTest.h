#pragma once

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "devserver/services/MailEndpoints.h"

#include "office/MainTabBarController.h"
#include "office/mail/AddContactViewController.h"
#include "office/mail/OrganizationCell.h"
#include "office/mail/OAMessageViewController.h"
#include "core/BaseViewController.h"

#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPushButton>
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

    // Every request out has had its answer handled (the loads a screen starts on opening are
    // not serialised, so a later one may replace what an earlier one showed).
    static bool waitForAnswers()
    {
        const bool done = testsupport::waitForAnswers();
        testsupport::ScreenDriver::settle();
        return done;
    }

    // Lets a toast's time pass, so the next one shows alone.
    void passToasts()
    {
        clock->advance(3000);
        testsupport::ScreenDriver::settle();
    }
    static QStringList toasts() { return testsupport::ScreenDriver::overlayTexts(); }

    // Opens the office tab bar in the window; the inbox is its first tab's root.
    OAMessageViewController *openOffice()
    {
        tabs = new MainTabBarController;
        testsupport::ScreenDriver::show(tabs);
        testsupport::ScreenDriver::settle();
        inbox = qobject_cast<OAMessageViewController *>(tabs->viewCtrls().value(0));
        return inbox;
    }
    // Waits for the inbox to show n rows with no load pending.
    bool waitForRows(int n)
    {
        return testsupport::waitFor([&] {
            return inbox->messageModelArr().size() == n && !inbox->messageTableView()->refreshHeader()->isRefreshing()
                   && !inbox->messageTableView()->refreshFooter()->isRefreshing();
        });
    }
    platform::NavigationController *inboxNav() const { return inbox->navigationController(); }

    // In the recipient tree on top of the inbox's stack, opens a section, marks one of its
    // members and confirms, as a person does.
    void pickMember(const QString &sectionCode, const QString &memberCode)
    {
        using testsupport::ScreenDriver;
        auto *picker = qobject_cast<AddContactViewController *>(topScreen());
        ASSERT_TRUE(picker);
        ASSERT_TRUE(testsupport::waitFor([&] { return !picker->headerModelArr().isEmpty(); }));
        int s = 0;
        while (s < picker->headerModelArr().size() && picker->headerModelArr()[s]->code().toString() != sectionCode)
            ++s;
        ASSERT_LT(s, picker->headerModelArr().size());
        picker->contactTableView()->reloadData();
        ScreenDriver::settle();
        auto *header = qobject_cast<OrganizationCell *>(picker->contactTableView()->headerViewForSection(s));
        ASSERT_TRUE(header);
        ScreenDriver::tap(header->arrowImageBtn());
        ASSERT_TRUE(testsupport::waitFor([&] { return !picker->cellModelArr().value(s).isEmpty(); }));
        ScreenDriver::settle();
        const auto members = picker->cellModelArr()[s];
        int r = 0;
        while (r < members.size() && members[r]->code().toString() != memberCode)
            ++r;
        ASSERT_LT(r, members.size());
        picker->contactTableView()->scrollToRowAtIndexPath({s, r});
        ScreenDriver::settle();
        ScreenDriver::tapRow(picker->contactTableView(), {s, r});
        ScreenDriver::settle();
        ScreenDriver::tap(picker->navigationItem()->rightBarButtonItem()->button());
        ScreenDriver::settle();
    }
    platform::ViewController *topScreen() const { return inboxNav()->topViewController(); }

    platform::ManualScheduler *clock = nullptr;
    MainTabBarController *tabs = nullptr;
    OAMessageViewController *inbox = nullptr;
};
