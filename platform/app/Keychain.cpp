/*
 * Keeps every item in one property file, a map from identifier to that item's attributes. Nothing
 * is cached: each call loads the file again, so wrappers with the same identifier see each other's
 * changes.
 */
#include "platform/app/Keychain.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/PropertyFile.h"

#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {
// Held from load to save, or two threads could each write back a map lacking the other's change.
// storePath() takes the home's lock inside this one.
QMutex keychainMutex;
}

KeychainItemWrapper::KeychainItemWrapper(QString identifier)
    : m_identifier(std::move(identifier))
{
}

QString KeychainItemWrapper::storePath()
{
    return ApplicationHome::library() + QStringLiteral("/Keychains/keychain.json");
}

QVariant KeychainItemWrapper::objectForKey(const QString &attribute) const
{
    QMutexLocker lock(&keychainMutex);
    const QVariantMap item = PropertyFile::load(storePath()).value(m_identifier).toMap();
    const QVariant value = item.value(attribute);
    if (attribute == kSecValueData)
        return QString::fromUtf8(value.toByteArray());
    return value.isValid() ? value.toString() : QString();
}

void KeychainItemWrapper::setObject(const QVariant &value, const QString &attribute)
{
    QMutexLocker lock(&keychainMutex);
    QVariantMap all = PropertyFile::load(storePath());
    QVariantMap item = all.value(m_identifier).toMap();
    // Value data is kept as bytes: "é" is stored as C3 A9, which objectForKey() decodes back to
    // text.
    if (attribute == kSecValueData)
        item.insert(attribute, value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                       : value.toString().toUtf8());
    else
        item.insert(attribute, value.toString());
    all.insert(m_identifier, item);
    PropertyFile::save(storePath(), all);
}

void KeychainItemWrapper::resetKeychainItem()
{
    QMutexLocker lock(&keychainMutex);
    QVariantMap all = PropertyFile::load(storePath());
    // Resetting an item that was never stored leaves the file untouched.
    if (all.remove(m_identifier) > 0)
        PropertyFile::save(storePath(), all);
}

} // namespace platform
