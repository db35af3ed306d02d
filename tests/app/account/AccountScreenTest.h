#pragma once

#include "account/AccountSession.h"
#include "platform/app/Keychain.h"
#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/ProgressHUD.h"
#include "core/BaseNavigationController.h"
#include "core/BaseViewController.h"
#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include <QLineEdit>
#include <algorithm>
#include <QPointer>
#include <QTest>

// A screen of the account presented over a plain host screen, against the in-process
// devserver, on a manual clock (toasts stay until the clock moves).
class AccountScreenTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        clock = &useManualScheduler();
        host = new BaseViewController;
        testsupport::ScreenDriver::show(host);
    }

    // Presents the screen as the root of its own navigation stack, as the menus do.
    template <class T>
    T *presentScreen(T *screen)
    {
        host->presentViewController(new BaseNavigationController(screen), false);
        testsupport::ScreenDriver::settle();
        return screen;
    }

    platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }
    QStringList toasts(QWidget *root = nullptr) { return testsupport::ScreenDriver::overlayTexts(root); }
    bool waitForToast(const QString &text)
    {
        return testsupport::waitFor([&] { return toasts().contains(text); });
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->clear();
        const bool keyable = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
        if (!keyable)
            field->setText(text); // Chinese or a line break: entered as an input method would
        else
            QTest::keyClicks(field, text);
    }
    QList<devserver::Request> requestsTo(const char *role, const QString &path)
    {
        return server().requests(QString::fromLatin1(role), path);
    }

    platform::ManualScheduler *clock = nullptr;
    QPointer<BaseViewController> host;
};
