#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace platform {

class PreferenceStore;

// The application's user-defaults store: typed values by key, kept in one file under
// Library/Preferences (PreferenceStore). Every change is written at once and alone (a
// transaction of that key's rows), so nothing is lost when the process ends and a change
// costs the same whatever else is stored; synchronize() writes everything again only after
// a write failed, and reports whether the file holds what the store holds.
class UserDefaults {
public:
    static UserDefaults &standardUserDefaults();
    ~UserDefaults();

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
    UserDefaults(QString path, const QString &formerPath);
    void storeLocked(const QString &key, const QVariant &previous);

    QString m_path;
    std::unique_ptr<PreferenceStore> m_store;
    mutable QMutex m_mutex;
    QVariantMap m_values;
    bool m_unsaved = false; // a write failed: the file lags behind m_values
};

} // namespace platform
