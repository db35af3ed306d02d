/*
 * Answers every read from a map in memory, filled once from the store at construction, and passes
 * each change to that store after the map has it. One mutex guards the map and the unsaved flag;
 * the typed getters take it through objectForKey(). After a failed write the map stays ahead of
 * the file until a later change or synchronize() manages to write it whole.
 */
#include "platform/app/UserDefaults.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/PreferenceStore.h"
#include "platform/app/SharedInstance.h"

#include <QMutexLocker>
#include <memory>

namespace platform {

UserDefaults &UserDefaults::standardUserDefaults()
{
    // C++ initialises a local static once, even when several threads make the first call together.
    static SharedInstance<UserDefaults> instance([] {
        const QString folder = ApplicationHome::preferences();
        return SharedInstance<UserDefaults>::adopt(
            new UserDefaults(folder + QStringLiteral("/anlan.userdefaults.sqlite"),
                             folder + QStringLiteral("/anlan.userdefaults.json")));
    });
    return instance.get();
}

// The order of the members in the class matters: m_store reads m_path, since path has been moved
// from by then, and m_values is loaded through m_store.
UserDefaults::UserDefaults(QString path, const QString &formerPath)
    : m_path(std::move(path))
    , m_store(std::make_unique<PreferenceStore>(m_path, formerPath))
    , m_values(m_store->load())
{
}

// Defined here because the header only declares PreferenceStore, and unique_ptr needs the full
// type to delete it.
UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const { return m_path; }

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    // A stored boolean, list or map gives empty text, even where QVariant could convert it.
    default:
        return {};
    }
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        // Text gets its own rule because QVariant::toBool() would take "no" as true. Here " YES "
        // and "2" are true, while "no", "0" and empty text are false, as toLongLong() gives 0 for
        // what it cannot parse.
        return s == "yes" || s == "true" || s.toLongLong() != 0;
    }
    return v.toBool();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    return objectForKey(key).toLongLong();
}

double UserDefaults::doubleForKey(const QString &key) const
{
    return objectForKey(key).toDouble();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // Read before the map changes, because the store's write takes both the old and the new value.
    const QVariant previous = m_values.value(key);
    if (!value.isValid())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    storeLocked(key, previous);
}

void UserDefaults::setBool(bool value, const QString &key) { setObject(value, key); }
void UserDefaults::setInteger(qint64 value, const QString &key) { setObject(value, key); }
void UserDefaults::setDouble(double value, const QString &key) { setObject(value, key); }

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const QVariant previous = m_values.take(key);
    // take() gives an invalid value for an absent key, and then nothing is written.
    if (previous.isValid())
        storeLocked(key, previous);
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    if (m_unsaved)
        m_unsaved = !m_store->writeAll(m_values);
    return !m_unsaved;
}

// Both callers hold m_mutex. Locking it again here would deadlock, as QMutex is not recursive by
// default.
void UserDefaults::storeLocked(const QString &key, const QVariant &previous)
{
    if (m_unsaved) {
        // The file may lack earlier changes as well, so the whole map goes out. If writing "a"
        // failed and "b" is set next, this one call writes both, and "b" needs no write of its
        // own.
        m_unsaved = !m_store->writeAll(m_values);
        return;
    }
    // After a removal the new value looked up here is invalid.
    if (!m_store->write(key, previous, m_values.value(key)))
        m_unsaved = true;
}

} // namespace platform
