#pragma once

#include "platform/xmpp/XmlElement.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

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

    // Closes the file (before it is deleted or replaced).
    void close();
    bool isOpen() const { return m_db != nullptr; }

signals:
    void changed();

private:
    XmppRosterStorage() = default;
    SqliteConnection *db() const;
    bool writeItem(const QString &streamBareJid, const XmlElement &item);
    qint64 groupPk(const QString &name);
    void removeEmptyGroups();
    // Commits the presences of this turn, when there are any.
    void commitPresences();

    mutable std::unique_ptr<SqliteConnection> m_db;
    bool m_presencesOpen = false; // a transaction of this turn's presences is open
};

} // namespace platform
