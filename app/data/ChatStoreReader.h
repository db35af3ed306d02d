#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace platform {
class SqliteConnection;
class SqliteStatement;
}

// What both readers of the chat stack's store files share: where the file is and how a call
// opens it. Each call opens its own connection and closes it before returning, so the
// readers never hold a connection that the chat stack's writers would have to wait for.
class ChatStoreReader {
public:
    virtual ~ChatStoreReader() = default;

    // The user's Library folder.
    QString sqlitePaht() const;
    // The user's Documents folder.
    QString documentPath() const;
    // The store file's full path when the store folder itself holds a file of that name
    // (a file of that name in a subfolder does not count); else the empty text.
    QString getDB() const;
    // Opens the store file of getDB(); nothing when it cannot be opened or holds no database.
    std::unique_ptr<platform::SqliteConnection> openDB() const;

protected:
    explicit ChatStoreReader(QString fileName) : m_fileName(std::move(fileName)) {}

    enum class Opened { Connection, NoStoreFile, CannotOpen };
    // Opens the store for one call and tells the three outcomes apart: with no store file
    // the statement could not be prepared; an unreadable or corrupt file cannot be opened.
    Opened open(std::unique_ptr<platform::SqliteConnection> &connection) const;

    enum class Outcome { Rows, CannotOpen, CannotPrepare };
    // Runs one query on a connection of its own, handing each row to the reader until it
    // answers false. A missing store file answers as a statement that cannot be prepared.
    Outcome query(const QString &sql, const QVariantList &values,
                  const std::function<bool(const platform::SqliteStatement &)> &reader) const;
    // Runs work on a connection of its own; CannotPrepare stands for "no store file".
    // Inside sharingOneConnection(), on that call's connection instead.
    Outcome withStore(const std::function<Outcome(platform::SqliteConnection &)> &work) const;
    // Runs work, every call of this reader that it makes on this thread sharing one
    // connection, opened here and closed before returning: an operation made of several
    // reads opens the file (and reads its schema) once, and still holds no connection
    // after it returns.
    void sharingOneConnection(const std::function<void()> &work) const;
    // The name as the file spells it when the file has such a table, else the empty text.
    static QString knownTable(platform::SqliteConnection &db, const QString &table);

private:
    struct SharedConnection;
    // The connection sharingOneConnection() opened on this thread, with its reader.
    static thread_local SharedConnection *s_shared;
    QString m_fileName;
};
