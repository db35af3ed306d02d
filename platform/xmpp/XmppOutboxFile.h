#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

class SqliteConnection;

// The outbox's file: the messages handed over and not yet confirmed by the server, in the
// order they were handed over, and the ids of those the server refused (shown as not
// delivered in every later run). Used from one thread only (the outbox's worker); each write
// is committed before it returns, with the log synced to disk (a power cut keeps it).
class XmppOutboxFile {
public:
    explicit XmppOutboxFile(QString path);
    ~XmppOutboxFile();

    // Opens (making the file and its table when missing); false when it cannot.
    bool open();
    struct Row {
        QString id;
        QString stanza;
        bool filed = false; // known to be filed as sent
        qint64 keptMs = 0;  // when it was kept (ms since 1970); 0 in a file of an earlier version
    };
    // The waiting messages, oldest first (none, and no file made, when there is no file).
    QList<Row> readAll();
    // Keeps one message, not yet filed; false when it could not be kept (or its id is kept
    // already).
    bool insert(const QString &id, const QString &stanza, qint64 keptMs);
    // Notes that the message is filed as sent (no sync: lost, it costs one look-up at open).
    bool markFiled(const QString &id);
    // Forgets messages, in one commit.
    bool remove(const QStringList &ids);
    // Notes that the server refused the message, and forgets it as waiting, in one commit.
    bool refuse(const QString &id, const QString &condition);
    // The ids of the messages refused, with the condition each was refused with (none, and
    // no file made, when there is no file).
    QHash<QString, QString> readRefused();
    void close();

private:
    // Opened when there is a file to read; nothing is made for reading alone.
    bool openToRead();
    QString m_path;
    std::unique_ptr<SqliteConnection> m_db;
};

} // namespace platform
