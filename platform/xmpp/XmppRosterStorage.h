#pragma once

#include "platform/xmpp/XmlElement.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace platform {

class SqliteConnection;

// A roster entry as stored.
struct XmppRosterUser {
    qint64 pk = 0;
    QString jidStr;      // bare address
    QString nickname;    // the roster item's name; empty when it has none
    QString displayName; // the nickname, else the address
    QString subscription;
    QString ask;
    int sectionNum = 2; // 0 available, 2 offline
    QStringList groups;
};

struct XmppRosterGroup {
    qint64 pk = 0;
    QString name;
    QList<XmppRosterUser> users;
};

// The roster store: XMPPRoster.sqlite in the chat store folder, laid out as the
// application's roster reader expects. One shared instance; it keeps one connection open
// until close(), and opens (and creates) the file again on the next use.
//
// It writes on the interface thread at the login (the roster, then a presence from every
// contact online), so no commit waits for the disk: the file keeps a write-ahead log whose
// commits are not flushed (the server's roster is fetched again at every login, and who is
// online is told again). The presences of one turn of the event loop are committed together,
// at its end; until then the store's own readers see them already.
//
// The file's first opening waits for the disk (a new file is made, switched to the log and
// given its tables; the first commit of an opening writes the log's header and flushes it):
// whenOpen() does that on a thread of its own, and the calling thread takes the connection
// over once it is done. Writes made meanwhile are kept in memory and applied in order once
// it is open; a reader called meanwhile waits for the opening, and sees them.
class XmppRosterStorage : public QObject {
    Q_OBJECT
public:
    static XmppRosterStorage &sharedInstance();
    ~XmppRosterStorage() override;

    // Replaces the roster of one account with the items of a full roster result.
    bool replaceRoster(const QString &streamBareJid, const QList<XmlElement> &items);
    // Applies one roster push item (subscription "remove" deletes the entry).
    bool updateItem(const QString &streamBareJid, const XmlElement &item);
    // Records availability for the contact (section 0 available, 2 offline), committed with
    // the other presences of this turn of the event loop.
    bool setAvailable(const QString &streamBareJid, const QString &bareJid, bool available);
    bool clearRoster(const QString &streamBareJid);

    std::optional<XmppRosterUser> userForJID(const QString &bareJid,
                                             const QString &streamBareJid) const;
    QList<XmppRosterUser> users(const QString &streamBareJid = QString()) const;
    // Groups in store order, each with its members.
    QList<XmppRosterGroup> groups(const QString &streamBareJid = QString()) const;

    // Opens the file on a thread of its own (nothing when it is open or being opened); the
    // calling thread uses it once that is done. Without it the first use opens it.
    void whenOpen();

    // Closes the file (before it is deleted or replaced).
    void close();
    bool isOpen() const { return m_db != nullptr; }

signals:
    void changed();

private:
    XmppRosterStorage() = default;
    SqliteConnection *db() const;
    // Opens, makes and brings up to date the file; on any thread.
    static std::unique_ptr<SqliteConnection> openFile();
    // True while the opening thread is at work: a write is then kept for later (in order).
    bool keepForLater(std::function<void()> write);
    // Takes the opened connection over (waiting for the opening thread when it is still at
    // work) and applies the writes kept meanwhile.
    void adoptOpened() const;
    bool writeItem(const QString &streamBareJid, const XmlElement &item);
    qint64 groupPk(const QString &name);
    void removeEmptyGroups();
    // Commits the presences of this turn, when there are any.
    void commitPresences();

    mutable std::unique_ptr<SqliteConnection> m_db;
    // The opening thread, its connection (touched by the opening thread until it ended) and
    // whether it is done with it.
    mutable std::thread m_opener;
    mutable std::unique_ptr<SqliteConnection> m_opened;
    std::atomic<bool> m_openerDone{false};
    // Writes made while the file was being opened, in order.
    mutable QList<std::function<void()>> m_kept;
    bool m_presencesOpen = false; // a transaction of this turn's presences is open
};

} // namespace platform
