#pragma once

#include "devserver/Reply.h"
#include "devserver/Request.h"
#include "devserver/RequestLog.h"
#include "devserver/RequestParser.h"
#include "devserver/Roles.h"
#include "devserver/Router.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>

namespace devserver {

class ServerThread;

// The local stand-in of the operator's HTTP servers: one HTTP/1.1 server per role (see
// Roles) on 127.0.0.1, all run by one thread of their own, answering from the demo data
// (devserver/data/, see its README.md) or from replies and handlers a test sets.
//
//   devserver::DevServer server;                 // free ports, the source tree's data
//   QString error;
//   if (!server.start(&error)) ...
//   server.baseAddress("oa");                    // "http://127.0.0.1:40123/velt_oa/"
//   server.setReply("oa", "POST", "/velt_oa//userManager/x.action", Reply::json(7));
//   ... the client sends its request ...
//   server.waitForRequests(1);
//   server.requests().first().form.value("userCode");
//
// Routing is by role, method and the literal path as sent (without the query): "//" stays
// "//", percent escapes are not decoded; a path given as "/prefix/*" answers every path
// that begins with "/prefix/" (see Router). An unknown route answers 404 with a JSON body.
// Replies are described in Reply.h (files with byte ranges, chunked, throttled and cut-off
// bodies among them). Every request is logged on arrival (requests() keeps the latest
// RequestLog::kKeptInMemory; the log file, when one is given, gets one JSON line each).
//
// The data folder holds the demo data the routes and services read, and what the services
// keep across a restart (the push gateway's bindings): give a server its own copy when it
// should start from nothing. A connection idle for idleTimeoutMs is closed, and a body
// announced larger than maxBodyBytes is refused with 413 before it is read. The object itself belongs to the thread that made it; the
// setters, requests() and waitForRequests() are safe to call while requests are served.
class DevServer {
public:
    struct Options {
        QString dataDir = defaultDataDir();
        // role -> port; a role not listed, or 0, gets a free port chosen by the system.
        QMap<QString, quint16> ports;
        // One JSON line per request (Request::logLine()); emptied at start. None when empty.
        QString logFile;
        int idleTimeoutMs = 30'000;
        qsizetype maxBodyBytes = RequestParser::kMaxBodyBytes;
        // role -> a socket already listening (from stopKeepingListeners()), taken over in
        // place of binding that role's port. The server owns them once constructed: it
        // closes them when it stops, or when it is destroyed without having started.
        QMap<QString, qintptr> listeners;
    };

    // The source tree's devserver/data.
    static QString defaultDataDir();
    // The data folder this server reads and keeps its services' state in.
    QString dataDir() const { return m_options.dataDir; }

    DevServer();
    explicit DevServer(Options options);
    ~DevServer(); // stops
    DevServer(const DevServer &) = delete;
    DevServer &operator=(const DevServer &) = delete;

    // Loads the demo data, opens the log file and listens on every role's port; returns when
    // all are listening. False, with the reason, when the data is invalid or a port cannot
    // be bound (nothing then keeps running). Starting a running server is an error.
    bool start(QString *error = nullptr);
    // Closes every port and connection (replies never sent are dropped) and ends the thread.
    // Overrides and logged requests stay. Safe to call when not running.
    void stop();
    // Stops as stop() does, but keeps every role's listening socket open and hands them back
    // (role -> descriptor), for a new server to take over in Options::listeners: it goes on
    // on the same ports with no moment in which another program could take one, as a
    // restarted process that inherits its sockets does. Empty when not running.
    QMap<QString, qintptr> stopKeepingListeners();
    bool isRunning() const;

    // The port a role listens on (0 when not running or unknown role).
    quint16 port(const QString &role) const;
    // "http://127.0.0.1:PORT" + the role's path part: "…/velt_cms4m", "…/velt_oa/",
    // "…/qovd_cms/", "…/velt_card/", "…/velt_book/", and ".../" for the others. Empty
    // when not running or for an unknown role.
    QString baseAddress(const QString &role) const;
    // baseAddress(role) followed by `path` as text, unchanged ("/x" after "…/velt_oa/"
    // gives "…/velt_oa//x").
    QUrl url(const QString &role, const QString &path) const;

    // Replaces the reply for a role, a method ("GET", "POST", or "*" for any) and a literal
    // path (no query), or a prefix when the path ends in "*". An exact method wins over
    // "*"; a later call for the same key replaces the earlier one. Overrides win over the
    // demo data.
    void setReply(const QString &role, const QString &method, const QString &path, const Reply &reply);
    void setReply(const QString &role, const QString &path, const Reply &reply); // any method
    // Computes the reply in C++ (stateful endpoints). The handler runs on the server thread.
    void setHandler(const QString &role, const QString &method, const QString &path, const Handler &handler);
    void clearOverrides();
    // A built-in endpoint with state (see devserver/services/): tests' overrides win over
    // it, the demo data's routes lose to it, and clearOverrides() keeps it.
    void setBuiltin(const QString &role, const QString &method, const QString &path, const Handler &handler);

    // The requests received since start or the last clearRequests(), in arrival order: the
    // latest RequestLog::kKeptInMemory of them.
    QList<Request> requests() const;
    // Only those that reached `role` at the literal `path`.
    QList<Request> requests(const QString &role, const QString &path) const;
    // All requests since start or the last clearRequests(), those no longer kept included.
    int requestCount() const;
    void clearRequests();
    // Waits until at least `count` requests have arrived, processing the calling thread's
    // events meanwhile. True when they did; false after timeoutMs.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

private:
    QMap<QString, qintptr> stopThread(bool keepListeners);

    Options m_options;
    Router m_router;
    RequestLog m_log;
    std::unique_ptr<ServerThread> m_thread;
    QMap<QString, quint16> m_ports;
};

} // namespace devserver
