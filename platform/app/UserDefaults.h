#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

// The application's user-defaults store: typed values by key, kept in one file under
// Library/Preferences. Every change is written at once (atomically), so nothing is lost
// when the process ends; synchronize() writes again and reports the result.
class UserDefaults {
public:
    static UserDefaults &standardUserDefaults();

    QVariant objectForKey(const QString &key) const; // invalid when absent
    bool contains(const QString &key) const;
    QString stringForKey(const QString &key) const;  // empty unless the value is text or a number
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;

    // An invalid value removes the key, as storing nothing does.
    void setObject(const QVariant &value, const QString &key);
    void setBool(bool value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setDouble(double value, const QString &key);
    void removeObjectForKey(const QString &key);

    bool synchronize();
    QString filePath() const;

private:
    explicit UserDefaults(QString path);
    bool writeLocked();

    QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_values;
};

} // namespace platform
