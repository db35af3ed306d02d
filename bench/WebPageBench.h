#pragma once

// What the web page benchmarks share: the page they open (some weight: text, a table's
// worth of paragraphs and a script, on a colour that shows when it is drawn) and waits that
// turn the main loop themselves (the engine's tasks hop between its threads and the main
// loop many times a page).
#include "devserver/DevServer.h"

#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <cstdio>

#include <functional>

namespace webbench {

// Drawn in pure green (#00ff00).
inline QByteArray greenPage()
{
    QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>安全提醒</title></head>"
                      "<body style=\"background:#00ff00\">";
    for (int i = 0; i < 200; ++i)
        body += "<p>第" + QByteArray::number(i) + "段：放学路上注意交通安全，按时回家。</p>";
    body += "<script>var a=[];for(var i=0;i<20000;i++)a.push({n:i,s:'x'+i});</script></body></html>";
    return body;
}

// Starts the devserver with the green page on the main site; the page's address, or an empty
// one (the reason said on stderr) when the server cannot start.
inline QUrl serveGreenPage(devserver::DevServer &server)
{
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "devserver: %s\n", qPrintable(error));
        return {};
    }
    server.setReply("mainsite", "GET", "/page.html", devserver::Reply::raw(greenPage(), "text/html;charset=UTF-8"));
    return QUrl(server.baseAddress("mainsite") + QStringLiteral("page.html"));
}

inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the main loop until `done` holds (looked at every `pollMs`) or `ms` have passed.
inline bool runUntil(const std::function<bool()> &done, int ms, int pollMs = 5)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start(pollMs);
    loop.exec();
    return done();
}

} // namespace webbench
