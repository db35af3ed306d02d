#pragma once

// What the office mail benchmarks share: the in-process devserver they talk to over
// loopback, a fresh application home logged in as member01 for each benchmark, a bounded
// wait that keeps the event loop running, and the program's start.
#include "data/ServerConfig.h"

#include "devserver/DevServer.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"
#include "platform/app/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace officebench {

inline devserver::DevServer *g_server = nullptr;

struct Home {
    QTemporaryDir dir;
    Home()
    {
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(dir.path());
        platform::ApplicationHome::ensureLayout();
        ServerConfig::setHost(ServerConfig::Role::OA, QStringLiteral("http://127.0.0.1:%1").arg(g_server->port("oa")));
        platform::UserDefaults::standardUserDefaults().setObject(QVariantMap{{"userCode", "U0004"}}, "OAUserDic");
    }
    ~Home()
    {
        platform::Application::sharedApplication().window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(QString());
    }
};

inline bool waitUntil(const std::function<bool()> &done, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    return done();
}

inline int run(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Reachability::setForcedStatus(platform::Reachability::ReachableViaWiFi);
    devserver::DevServer server;
    QString error;
    if (!server.start(&error)) {
        fprintf(stderr, "devserver: %s\n", qPrintable(error));
        return 1;
    }
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace officebench
