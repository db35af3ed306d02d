#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

class SqliteConnection;

struct XmppRoomOccupant {
    QString roomJidStr;
    QString nickname;
    QString jidStr; // the occupant's real address when the room shows it
    QString role;
    QString affiliation;
};

// The room store: the occupants of the rooms one is in, in XMPPRoom.sqlite in the chat
// store folder. One shared instance; it keeps one connection open until close().
class XmppRoomStorage : public QObject {
    Q_OBJECT
public:
    static XmppRoomStorage &sharedInstance();
    static QString fileName() { return QStringLiteral("XMPPRoom.sqlite"); }
    static QString path();
    ~XmppRoomStorage() override;

    bool handleOccupantPresence(const QString &streamBareJid, const XmppRoomOccupant &occupant,
                                bool available);
    bool clearRoom(const QString &streamBareJid, const QString &roomJidStr);
    QList<XmppRoomOccupant> occupants(const QString &roomJidStr) const;

    void close();
    bool isOpen() const { return m_db != nullptr; }

signals:
    void changed();

private:
    XmppRoomStorage() = default;
    SqliteConnection *db() const;
    mutable std::unique_ptr<SqliteConnection> m_db;
};

} // namespace platform
