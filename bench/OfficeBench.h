#pragma once

// What the benchmarks that talk to the devserver share: the in-process devserver over
// loopback, a fresh application home logged in as member01 for each benchmark (mail
// folders served on demand), a bounded wait that keeps the event loop running, and the
// program's start.
#include "Heartbeat.h"

#include "data/ServerConfig.h"

#include "devserver/DevServer.h"
#include "devserver/Request.h"
#include "devserver/services/MailEndpoints.h"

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

// A mail folder of n mails of the given type ("R" received, "S" sent), served ten at a time
// by pageNumber, whatever the folder filter.
inline void serveMailFolder(int n, const QString &type = QStringLiteral("R"))
{
    QVariantList all;
    for (int i = 0; i < n; ++i)
        all.append(QVariantMap{{"fileCode", QStringLiteral("B%1").arg(i)}, {"fileType", type},
                               {"fileTitle", QStringLiteral("第%1封邮件：校园安全工作安排").arg(i)},
                               {"fileContent", QStringLiteral("各位老师：第%1封邮件的正文，请按时落实。").arg(i)},
                               {"senderName", "李校长"}, {"categoryName", "通知"}, {"attachmentCount", i % 3},
                               {"isreaded", i % 4 ? "1" : "0"}, {"createTime", 1767225600000LL - i * 60000LL}});
    g_server->setHandler("oa", "GET", devserver::MailEndpoints::kList, [all](const devserver::Request &r) {
        const int page = r.query.value("pageNumber").toInt();
        const int size = r.query.value("pageSize").toInt();
        return devserver::Reply::json(QVariantMap{{"rows", page >= 1 && size >= 1 ? all.mid(qsizetype(page - 1) * size, size) : QVariantList{}}});
    });
}

// Makes the screen the window's root and shows it.
inline void showRoot(platform::ViewController *root)
{
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(root);
    w->show();
}

// Takes the window's root screen away, deleting it.
inline void closeRoot()
{
    platform::Application::sharedApplication().window()->setRootViewController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using benchsupport::waitUntil;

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
