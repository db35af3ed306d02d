#pragma once

#include "devserver/Request.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

namespace devserver {

// Every request the servers received, in arrival order, and optionally one JSON line per
// request in a file. Thread-safe: the server thread appends, tests read and wait.
class RequestLog {
public:
    // Starts writing lines to the file (emptied first); an empty path writes none.
    bool openFile(const QString &path, QString *error);
    void closeFile();

    void append(const Request &request);
    QList<Request> all() const;
    int count() const;
    void clear();

    // Waits until at least `count` requests are logged (counted since the last clear()).
    // The calling thread's events keep being processed meanwhile, so requests that thread
    // sends asynchronously go out. Never call it from a handler (the server thread).
    bool waitForCount(int count, int timeoutMs) const;

private:
    mutable QMutex m_mutex;
    mutable QWaitCondition m_grown;
    QList<Request> m_requests;
    QFile m_file;
};

} // namespace devserver
