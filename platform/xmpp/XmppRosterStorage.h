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
class XmppRosterStorage : public QObject {
    Q_OBJECT
public:
    static XmppRosterStorage &sharedInstance();
    ~XmppRosterStorage() override;

    // Replaces the roster of one account with the items of a full roster result.
    bool replaceRoster(const QString &streamBareJid, const QList<XmlElement> &items);
    // Applies one roster push item (subscription "remove" deletes the entry).
    bool updateItem(const QString &streamBareJid, const XmlElement &item);
    // Records availability for the contact (section 0 available, 2 offline).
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

    mutable std::unique_ptr<SqliteConnection> m_db;
};

} // namespace platform
