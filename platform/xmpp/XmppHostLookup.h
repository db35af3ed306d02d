#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace platform {

// Finds the address of the chat server's host name on a thread of its own: the system's
// resolver may take seconds, or never answer, and the interface thread waits for neither.
// finished() comes once, on the thread that made the lookup: with an address, or with an
// empty one and the reason when none was found within the limit. A numeric address is
// answered as it is (still through the event loop). Deleting the lookup drops its answer.
class XmppHostLookup : public QObject {
    Q_OBJECT
public:
    // Runs on the lookup's own thread: an address for the host, or empty when none.
    using Resolver = std::function<QString(const QString &host)>;

    XmppHostLookup(QString host, int limitMs, QObject *parent = nullptr);
    void start();

    // For tests: the resolver every lookup started from now on asks (empty: the system's).
    static void setResolverForTests(Resolver resolver);

signals:
    void finished(const QString &address, const QString &error);

private:
    void finish(const QString &address, const QString &error);

    QString m_host;
    int m_limitMs;
    QTimer m_limit;
    bool m_done = false;
};

} // namespace platform
