/*
 * Delivers named notifications to registered handlers in the order they were added. Posting on the
 * centre's own thread runs the handlers before it returns; from another thread it only queues the
 * delivery. Entries whose owner has died are swept out during later removals and deliveries.
 */
#include "platform/app/NotificationCenter.h"

#include "platform/app/SharedInstance.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <memory>
#include <mutex>

namespace platform {

SharedInstance<NotificationCenter> &NotificationCenter::holder()
{
    static SharedInstance<NotificationCenter> instance(
        [] { return SharedInstance<NotificationCenter>::adopt(new NotificationCenter()); });
    return instance;
}

NotificationCenter &NotificationCenter::defaultCenter() { return holder().get(); }

NotificationCenter *NotificationCenter::defaultCenterIfMade() { return holder().peek(); }

void NotificationCenter::addObserver(QObject *owner, const QString &name, Handler handler)
{
    if (!owner || !handler)
        return;
    // Ids are not reused, so deliver() can tell whether an entry is still registered.
    m_entries.push_back({owner, name, std::move(handler), m_nextId++});
}

void NotificationCenter::removeObserver(QObject *owner)
{
    std::erase_if(m_entries, [owner](const Entry &e) { return e.owner == owner || !e.owner; });
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    std::erase_if(m_entries, [&](const Entry &e) {
        return (e.owner == owner && e.name == name) || !e.owner;
    });
}

int NotificationCenter::observerCount(const QString &name) const
{
    // Counts registrations, not owners: one owner added twice under a name counts as two.
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [&](const Entry &e) { return e.owner && e.name == name; }));
}

void NotificationCenter::postNotificationName(const QString &name, const QVariant &object,
                                              const QVariantMap &userInfo)
{
    const Notification note{name, object, userInfo};
    if (QCoreApplication::instance() && QThread::currentThread() != thread()) {
        // The note is captured by value because the caller's arguments may be gone when it is
        // delivered.
        QMetaObject::invokeMethod(this, [this, note] { deliver(note); }, Qt::QueuedConnection);
        return;
    }
    deliver(note);
}

void NotificationCenter::deliver(const Notification &note)
{
    std::erase_if(m_entries, [](const Entry &e) { return !e.owner; });
    // Handlers may add or remove observers; call a snapshot, skipping any whose owner
    // went away or that was removed meanwhile.
    std::vector<std::pair<quint64, QPointer<QObject>>> targets;
    // An observer added by a handler is not in this list, so it first hears the next post.
    for (const Entry &e : m_entries)
        if (e.name == note.name)
            targets.emplace_back(e.id, e.owner);
    for (const auto &[id, owner] : targets) {
        if (!owner)
            continue;
        // Looked up again each time, since a handler may have changed the vector. If entry 1's
        // handler removes entry 2, the search for 2 fails and entry 3 is still called.
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [id = id](const Entry &e) { return e.id == id; });
        if (it == m_entries.end())
            continue;
        // Called through a copy: a handler that removes itself would otherwise destroy the
        // function while it runs.
        Handler handler = it->handler;
        handler(note);
    }
}

} // namespace platform
