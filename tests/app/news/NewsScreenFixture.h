/*
 * Gives the news screen tests their common ground. SetUp installs a scheduler that tests move by
 * hand, and open() builds the navigation stack on first use and pushes each later screen onto the
 * same one. The remaining helpers write the login state, read back the requests the server logged,
 * and look up or remove toasts. A test that needs a user calls logIn() before open(), so that the
 * screen finds the user when it starts.
 */
#pragma once

#include "core/BaseNavigationController.h"

#include "devserver/services/NewsEndpoints.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

#include <QPushButton>
#include <memory>

// A news screen pushed over a plain root in a navigation stack, against the devserver, with
// the manual scheduler and a user logged in or not.
class NewsScreenFixture : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        scheduler = std::make_shared<platform::ManualScheduler>();
        platform::Scheduler::setInstance(scheduler);
    }
    void TearDown() override
    {
        // Taken out before the base class tears down, so that this test's scheduler does not stay
        // installed for the next one.
        platform::Scheduler::setInstance(nullptr);
        AppServerFixture::TearDown();
    }
    // Writes the login straight into the user defaults, with no request to the server. A null
    // realName leaves the key out; an empty one is stored.
    void logIn(const QString &code = QStringLiteral("U0001"), const QString &realName = QStringLiteral("张老师"))
    {
        QVariantMap user{{"userCode", code}, {"userName", "member01"}};
        if (!realName.isNull())
            user.insert("userRealName", realName);
        platform::UserDefaults::standardUserDefaults().setObject(user, "OAUserDic");
        platform::UserDefaults::standardUserDefaults().setObject("1", "loginState");
    }
    template <class Screen>
    Screen *open(Screen *screen)
    {
        if (!nav) {
            root = new platform::ViewController;
            nav = new BaseNavigationController(root);
            testsupport::ScreenDriver::show(nav);
        }
        nav->pushViewController(screen, false);
        testsupport::ScreenDriver::settle();
        return screen;
    }
    // The requests of one news path received so far, oldest first.
    QList<devserver::Request> requestsTo(const char *path)
    {
        QList<devserver::Request> found;
        for (const devserver::Request &r : server().requests())
            if (r.path == QLatin1String(path))
                found << r;
        return found;
    }
    // The keys of a request's query (GET) or form (POST) in the order they came on the wire.
    static QStringList keysInOrder(const devserver::Request &r)
    {
        const QString text = r.method == "GET" ? r.rawQuery : QString::fromUtf8(r.body);
        QStringList keys;
        // "page=1&rows=20" gives page and rows: each pair is cut at its first equals sign, and
        // empty pairs are skipped.
        for (const QString &pair : text.split('&', Qt::SkipEmptyParts))
            keys << pair.section('=', 0, 0);
        return keys;
    }
    bool toastShown(const QString &text, QWidget *root = nullptr)
    {
        return testsupport::ScreenDriver::overlayTexts(root).contains(text);
    }
    void clearToasts(QWidget *rootView)
    {
        // deleteLater takes effect only in the event loop, hence the settling afterwards; until
        // then the old toasts could still be found.
        for (auto *hud : testsupport::ScreenDriver::overlays(rootView))
            hud->deleteLater();
        testsupport::ScreenDriver::settle();
    }
    static QString imageName(QPushButton *button) { return button->property("imageName").toString(); }

    std::shared_ptr<platform::ManualScheduler> scheduler;
    platform::ViewController *root = nullptr;
    BaseNavigationController *nav = nullptr;
};
