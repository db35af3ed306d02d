#pragma once

#include "core/BaseNavigationController.h"
#include "devserver/services/TeachingEndpoints.h"
#include "model/ColumnModel.h"
#include "model/ModuleModel.h"

#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include <QPointer>
#include <QUrlQuery>

// A teaching screen as the root of a navigation stack in the window, against the in-process
// devserver and its demo catalogue, on a manual clock (toasts stay until it moves).
class TeachingScreenTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        clock = &useManualScheduler();
    }

    template <class T>
    T *showInStack(T *screen)
    {
        nav = new BaseNavigationController(screen);
        testsupport::ScreenDriver::show(nav);
        testsupport::ScreenDriver::settle();
        return screen;
    }

    // The demo users: member01 (U0004) has points, member02 (U0005) none, sign01 (U0003) 29.
    static void logIn(const QString &userCode)
    {
        auto &d = platform::UserDefaults::standardUserDefaults();
        d.setObject(QVariantMap{{"userCode", userCode}, {"userName", "demo"}, {"userRealName", "张老师"}}, "OAUserDic");
        d.setBool(true, "loginState");
    }

    static std::shared_ptr<ModuleModel> module(const QString &code, const QString &name, const QString &kind)
    {
        return BaseModel::create<ModuleModel>(QVariantMap{{"MODULECODE", code}, {"MODULENAME", name}, {"MODULETYPEID", kind}});
    }
    static std::shared_ptr<ColumnModel> column(const QString &code, const QString &name, const QVariant &price = 0)
    {
        return BaseModel::create<ColumnModel>(QVariantMap{{"COLUMNSCODE", code}, {"COLUMNSNAME", name}, {"INTEGRAL", price}});
    }

    QStringList toasts() { return testsupport::ScreenDriver::overlayTexts(); }
    bool waitForToast(const QString &text)
    {
        return testsupport::waitFor([&] { return toasts().contains(text); });
    }
    static platform::AlertView *alertWithMessage(const QString &message)
    {
        for (auto *a : platform::AlertView::visibleAlerts())
            if (a->message() == message)
                return a;
        return nullptr;
    }
    platform::ViewController *top() const { return nav ? nav->topViewController() : nullptr; }
    // The screen presented last over the window's root, if any.
    static platform::ViewController *presented()
    {
        platform::Window *w = testsupport::ScreenDriver::window();
        platform::ViewController *shown = w->topPresentedViewController();
        return shown != w->rootViewController() ? shown : nullptr;
    }
    // A request that gets no usable answer: an error page. (A connection dropped without an
    // answer is sent once more by the network layer, which would double the request.)
    static devserver::Reply noReply()
    {
        return devserver::Reply::raw("<html>500</html>", "text/html", 500);
    }
    // The root screen of the stack presented over the navigation stack, if any.
    template <class T>
    T *presentedRoot() const
    {
        auto *stack = qobject_cast<platform::NavigationController *>(presented());
        return stack && !stack->viewControllers().isEmpty() ? qobject_cast<T *>(stack->viewControllers().first()) : nullptr;
    }

    QList<devserver::Request> requestsTo(const char *role, const char *path)
    {
        return server().requests(QString::fromLatin1(role), QString::fromLatin1(path));
    }
    // The parameter names of a request in the order they went on the wire.
    static QStringList order(const devserver::Request &r)
    {
        const QString text = r.rawQuery.isEmpty() ? QString::fromUtf8(r.body) : r.rawQuery;
        QStringList names;
        for (const auto &item : QUrlQuery(text).queryItems())
            names << item.first;
        return names;
    }
    static QString value(const devserver::Request &r, const QString &name)
    {
        return r.form.contains(name) ? r.form.value(name).toString() : r.query.value(name).toString();
    }

    platform::ManualScheduler *clock = nullptr;
    QPointer<BaseNavigationController> nav;
};
