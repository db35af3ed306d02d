#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

inline const QString kSecAttrAccount = QStringLiteral("acct");
inline const QString kSecValueData = QStringLiteral("v_Data");

// Generic-password items of the keychain, one per identifier, each with an account and
// value data. Kept in one owner-only file under the application home; every change is
// written at once.
class KeychainItemWrapper {
public:
    explicit KeychainItemWrapper(QString identifier);

    // kSecAttrAccount answers text, kSecValueData answers the data as UTF-8 text;
    // both read as empty text while nothing was stored.
    QVariant objectForKey(const QString &attribute) const;
    void setObject(const QVariant &value, const QString &attribute);
    void resetKeychainItem();

    static QString storePath();

private:
    QString m_identifier;
};

} // namespace platform
