#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

struct sqlite3_stmt;

namespace platform {

class SqliteConnection;

// The user defaults on disk: an SQLite file with one row a key, so that a change writes
// that key alone, whatever else is stored. A top-level array keeps one row an element
// (binary data as raw bytes), so appending to a long array or changing one of its elements
// writes those elements alone. Every write is one transaction: a process killed during it
// leaves the value as it was before or after, never a damaged file.
//
// A value that cannot be read costs that value alone; a file that is not a database at all
// is moved aside and the store starts empty. A settings file of the former form (one JSON
// document, PropertyFile) is taken over on the first load and then removed.
class PreferenceStore {
public:
    PreferenceStore(QString path, QString formerPath);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;

    QVariantMap load();
    // Stores the key's value (an invalid value removes the key); `previous` is the value
    // stored so far, so that only the elements of an array that differ are written.
    bool write(const QString &key, const QVariant &previous, const QVariant &value);
    // Replaces everything stored with these values. A file found damaged on the way is
    // kept aside and the values are written to a fresh one.
    bool writeAll(const QVariantMap &values);

private:
    bool open();
    // Makes the settings table when missing; false when the file cannot hold it as ours.
    bool prepareTable();
    // Finalizes the prepared statements and closes the database.
    void close();
    bool begin();
    bool commit();
    void rollback();
    bool removeRows(const QByteArray &key, qint64 fromIndex);
    bool writeRow(const QByteArray &key, qint64 index, const QVariant &value);
    bool insertValue(const QByteArray &key, const QVariant &value);
    sqlite3_stmt *statement(sqlite3_stmt *&slot, const char *sql);

    QString m_path;
    QString m_formerPath;
    std::unique_ptr<SqliteConnection> m_db;
    sqlite3_stmt *m_upsert = nullptr;
    sqlite3_stmt *m_remove = nullptr;
};

} // namespace platform
