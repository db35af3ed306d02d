/*
 * Common ground for the picture-card tests: it shows a screen on a fresh navigation stack, reads
 * the requests the card server recorded, and sets up login, price and points. The login is written
 * straight into the user defaults, while price and points go to the server as requests.
 */
#pragma once

#include "core/BaseNavigationController.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "devserver/services/CardStoreEndpoints.h"

#include "platform/app/UserDefaults.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

// A picture-card screen on its own navigation stack against the in-process devserver.
class CardScreenTest : public testsupport::AppServerFixture {
protected:
    template <class T>
    T *showOnStack(T *screen)
    {
        testsupport::ScreenDriver::show(new BaseNavigationController(screen));
        testsupport::ScreenDriver::settle();
        return screen;
    }
    QList<devserver::Request> requestsTo(const char *path) { return server().requests("card", path); }
    bool waitForRequests(const char *path, qsizetype count)
    {
        // At least the count, not exactly, so a further request arriving meanwhile does not make
        // the wait fail.
        return testsupport::waitFor([&] { return requestsTo(path).size() >= count; });
    }
    static void logIn(const QString &userCode)
    {
        auto &d = platform::UserDefaults::standardUserDefaults();
        // A login is both the stored person and the flag; a test logs out by removing the flag
        // alone.
        d.setObject(QVariantMap{{"userCode", userCode}, {"userName", "member01"}, {"userRealName", "张老师"}}, "OAUserDic");
        d.setBool(true, "loginState");
    }
    // The stand-in card server's settings, through its own routes.
    static QVariant post(const QString &path, const QVariantMap &fields)
    {
        QVariant result;
        bool done = false;
        DOVDataService::requestGeneralURL(ServerConfig::CardBaseURL(), path, fields, "POST", [&](const QVariant &reply) {
            result = reply;
            done = true;
        });
        testsupport::waitFor([&] { return done; });
        return result;
    }
    // Goes through post(), which waits for the server's answer, so a card can be tapped straight
    // afterwards.
    static void cardsCost(const char *result) { post("devserver/needIntegral", {{"result", result}}); }
    static void givePoints(const QString &userCode, int points)
    {
        post("devserver/grantPoints", {{"userCode", userCode}, {"points", points}});
    }
};
