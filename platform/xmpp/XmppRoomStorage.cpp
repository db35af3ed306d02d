/*
 * Keeps the occupants of chat rooms as rows of one SQLite table, told apart by room, nickname and
 * the account whose stream saw them. Reads and writes all go through db(), which makes the folder,
 * the file and the table on first use and again after close(). A presence replaces or drops one
 * row and then emits changed(), while clearRoom() deletes a room's rows without a signal.
 */
#include "platform/xmpp/XmppRoomStorage.h"

#include "platform/app/SharedInstance.h"
#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"

#include <QDir>
#include <mutex>

namespace platform {

namespace {
const QString kTable = QStringLiteral("ZXMPPROOMOCCUPANTCOREDATASTORAGEOBJECT");
} // namespace

XmppRoomStorage &XmppRoomStorage::sharedInstance()
{
    static SharedInstance<XmppRoomStorage> instance(
        [] { return SharedInstance<XmppRoomStorage>::adopt(new XmppRoomStorage); });
    return instance.get();
}

XmppRoomStorage::~XmppRoomStorage() = default;

QString XmppRoomStorage::path()
{
    return ChatStoreSchema::storeFolder() + QLatin1Char('/') + fileName();
}

void XmppRoomStorage::close() { m_db.reset(); }

SqliteConnection *XmppRoomStorage::db() const
{
    // Any failure here leaves m_db null, so callers must check the result, and the next call tries
    // the whole opening again.
    if (!m_db) {
        if (!QDir().mkpath(ChatStoreSchema::storeFolder()))
            return nullptr;
        m_db = SqliteConnection::open(path());
        // A connection without its table is dropped at once, so the statements of the other
        // methods can count on the table being there.
        if (m_db && !m_db->executeScript(QStringLiteral(
                        "CREATE TABLE IF NOT EXISTS %1 ( Z_PK INTEGER PRIMARY KEY, "
                        "ZROOMJIDSTR VARCHAR, ZNICKNAME VARCHAR, ZJIDSTR VARCHAR, ZROLE VARCHAR, "
                        "ZAFFILIATION VARCHAR, ZSTREAMBAREJIDSTR VARCHAR )")
                                                      .arg(kTable)))
            m_db.reset();
    }
    return m_db.get();
}

bool XmppRoomStorage::handleOccupantPresence(const QString &stream, const XmppRoomOccupant &o,
                                             bool available)
{
    SqliteConnection *c = db();
    if (!c)
        return false;
    // The table has no unique key, so deleting first is what keeps one row per occupant: a second
    // presence for the same nickname, say with a new role, replaces the row instead of adding
    // another. For an occupant who leaves, the delete is the whole job, and it succeeds even when
    // no row matches.
    bool ok = c->execute(QStringLiteral("DELETE FROM %1 WHERE ZROOMJIDSTR = ? AND ZNICKNAME = ? "
                                        "AND ZSTREAMBAREJIDSTR = ?")
                             .arg(kTable),
                         {o.roomJidStr, o.nickname, stream});
    if (ok && available)
        ok = c->execute(QStringLiteral("INSERT INTO %1 (ZROOMJIDSTR, ZNICKNAME, ZJIDSTR, ZROLE, "
                                       "ZAFFILIATION, ZSTREAMBAREJIDSTR) VALUES (?, ?, ?, ?, ?, ?)")
                            .arg(kTable),
                        {o.roomJidStr, o.nickname, o.jidStr, o.role, o.affiliation, stream});
    if (ok)
        emit changed();
    return ok;
}

bool XmppRoomStorage::clearRoom(const QString &stream, const QString &room)
{
    SqliteConnection *c = db();
    return c && c->execute(QStringLiteral("DELETE FROM %1 WHERE ZROOMJIDSTR = ? AND "
                                          "ZSTREAMBAREJIDSTR = ?")
                               .arg(kTable),
                           {room, stream});
}

QList<XmppRoomOccupant> XmppRoomStorage::occupants(const QString &room) const
{
    QList<XmppRoomOccupant> list;
    SqliteConnection *c = db();
    if (!c)
        return list;
    // Z_PK grows with each insert, so an occupant whose presence was just rewritten moves to the
    // end of this order.
    auto q = c->prepare(QStringLiteral("SELECT ZROOMJIDSTR, ZNICKNAME, ZJIDSTR, ZROLE, "
                                       "ZAFFILIATION FROM %1 WHERE ZROOMJIDSTR = ? ORDER BY Z_PK")
                            .arg(kTable));
    if (!q || !q->bind(1, room))
        return list;
    while (q->step() == SqliteStatement::Step::Row)
        list.append({q->textOrEmpty(0), q->textOrEmpty(1), q->textOrEmpty(2), q->textOrEmpty(3),
                     q->textOrEmpty(4)});
    return list;
}

} // namespace platform
