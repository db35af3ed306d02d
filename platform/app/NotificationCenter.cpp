#include "platform/app/NotificationCenter.h"

#include "platform/app/SharedInstances.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <memory>
#include <mutex>

namespace platform {

namespace {
std::unique_ptr<NotificationCenter> &slot()
{
    static std::unique_ptr<NotificationCenter> s;
    return s;
}
} // namespace

NotificationCenter &NotificationCenter::defaultCenter()
{
    static std::once_flag registered;
    static std::mutex creation;
    std::call_once(registered, [] {
        SharedInstances::registerReset([] {
            std::lock_guard lock(creation);
            slot().reset();
        });
    });
    std::lock_guard lock(creation);
    if (!slot())
        slot().reset(new NotificationCenter());
    return *slot();
}

void NotificationCenter::addObserver(QObject *owner, const QString &name, Handler handler)
{
    if (!owner || !handler)
        return;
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
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [&](const Entry &e) { return e.owner && e.name == name; }));
}

void NotificationCenter::postNotificationName(const QString &name, const QVariant &object,
                                              const QVariantMap &userInfo)
{
    const Notification note{name, object, userInfo};
    if (QCoreApplication::instance() && QThread::currentThread() != thread()) {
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
    for (const Entry &e : m_entries)
        if (e.name == note.name)
            targets.emplace_back(e.id, e.owner);
    for (const auto &[id, owner] : targets) {
        if (!owner)
            continue;
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [id = id](const Entry &e) { return e.id == id; });
        if (it == m_entries.end())
            continue;
        Handler handler = it->handler;
        handler(note);
    }
}

} // namespace platform
