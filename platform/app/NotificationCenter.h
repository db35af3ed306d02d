#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace platform {

template <class T>
class SharedInstance;

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// App-wide named notifications. An observer belongs to an owner object and is dropped
// when that owner is destroyed, so a closed screen is never called back.
// Main thread only; posting from another thread is queued onto the main thread.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();
    // The default centre if it exists, without making it: for destructors, which may run
    // while the shared instances are reset and the centre is already gone.
    static NotificationCenter *defaultCenterIfMade();

    void addObserver(QObject *owner, const QString &name, Handler handler);
    void removeObserver(QObject *owner);
    void removeObserver(QObject *owner, const QString &name);
    void postNotificationName(const QString &name, const QVariant &object = {},
                              const QVariantMap &userInfo = {});

    int observerCount(const QString &name) const;

private:
    NotificationCenter() = default;
    static SharedInstance<NotificationCenter> &holder();
    void deliver(const Notification &note);

    struct Entry {
        QPointer<QObject> owner;
        QString name;
        Handler handler;
        quint64 id;
    };
    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
};

} // namespace platform
