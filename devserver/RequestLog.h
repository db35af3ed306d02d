#pragma once

#include "devserver/Request.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

namespace devserver {

// The requests the servers received, in arrival order: the latest kKeptInMemory of them
// in memory (so a long local run does not grow), and optionally every one as a JSON line
// in a file. Thread-safe: the server thread appends, tests read and wait.
class RequestLog {
public:
    static constexpr int kKeptInMemory = 4000;

    // Starts writing lines to the file (emptied first); an empty path writes none.
    bool openFile(const QString &path, QString *error);
    void closeFile();

    void append(const Request &request);
    // The requests kept in memory, oldest first.
    QList<Request> all() const;
    // How many requests arrived since the last clear(), the ones no longer kept included.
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
    int m_count = 0;
    QFile m_file;
};

} // namespace devserver
