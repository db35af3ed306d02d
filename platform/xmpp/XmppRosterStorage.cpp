/*
 * Stores the rosters of all accounts in one SQLite file: contacts per account, groups shared
 * between accounts, and memberships joining the two. Roster changes run in a transaction of their
 * own, while availability updates gather in a transaction that stays open until the event loop
 * runs commitPresences(). Both share one connection and SQLite does not nest BEGIN, so
 * replaceRoster(), updateItem() and close() first end the open batch. Reads use the same
 * connection and so see updates not yet committed.
 */
#include "platform/xmpp/XmppRosterStorage.h"

#include "platform/app/SharedInstance.h"
#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppJID.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <mutex>

namespace platform {

namespace {
QString userTable() { return ChatStoreSchema::rosterUserTable(); }
QString groupTable() { return ChatStoreSchema::rosterGroupTable(); }
QString memberTable() { return ChatStoreSchema::rosterMembershipTable(); }
} // namespace

XmppRosterStorage &XmppRosterStorage::sharedInstance()
{
    static SharedInstance<XmppRosterStorage> instance(
        [] { return SharedInstance<XmppRosterStorage>::adopt(new XmppRosterStorage); });
    return instance.get();
}

XmppRosterStorage::~XmppRosterStorage() = default;

void XmppRosterStorage::close()
{
    // Closing a connection inside a transaction would roll it back and lose the gathered
    // availability updates.
    commitPresences();
    m_db.reset();
}

SqliteConnection *XmppRosterStorage::db() const
{
    if (!m_db) {
        const QString path = ChatStoreSchema::rosterPath();
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return nullptr;
        // The connection is kept only when both the journal settings and the tables succeed;
        // otherwise m_db stays null and the next call tries again.
        m_db = SqliteConnection::open(path);
        // The log first: the tables of a new file are then made in it, without a flush.
        if (m_db && (!m_db->executeScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")) ||
                     !ChatStoreSchema::createRosterTables(*m_db)))
            m_db.reset();
    }
    return m_db.get();
}

void XmppRosterStorage::commitPresences()
{
    // The queued call may come after a roster write has already ended its batch, and then does
    // nothing. If a newer batch is open by then, it commits that one early, which is harmless: the
    // newer batch's own call finds the flag cleared.
    if (!m_presencesOpen)
        return;
    m_presencesOpen = false;
    // After a failed COMMIT the transaction may still be open and would make the next BEGIN fail,
    // so it is rolled back and the batch is lost. Using m_db instead of db() avoids opening the
    // file just to commit nothing.
    if (m_db && !m_db->executeScript(QStringLiteral("COMMIT")))
        m_db->executeScript(QStringLiteral("ROLLBACK"));
}

// Finds the group's key by name or inserts a new row. Zero means failure, as generated keys start
// at 1. The caller must have checked that db() is not null.
qint64 XmppRosterStorage::groupPk(const QString &name)
{
    SqliteConnection *c = db();
    auto q = c->prepare(QStringLiteral("SELECT Z_PK FROM %1 WHERE ZNAME = ?").arg(groupTable()));
    if (q && q->bind(1, name) && q->step() == SqliteStatement::Step::Row)
        return q->integer(0);
    if (!c->execute(QStringLiteral("INSERT INTO %1 (Z_ENT, Z_OPT, ZNAME) VALUES (?, 1, ?)")
                        .arg(groupTable()),
                    {int(ChatStoreSchema::GroupEntity), name}))
        return 0;
    auto id = c->prepare(QStringLiteral("SELECT last_insert_rowid()"));
    return id && id->step() == SqliteStatement::Step::Row ? id->integer(0) : 0;
}

void XmppRosterStorage::removeEmptyGroups()
{
    // Groups belong to no account, so one goes only when no membership of any account names it.
    db()->execute(QStringLiteral("DELETE FROM %1 WHERE Z_PK NOT IN (SELECT Z_1GROUPS FROM %2)")
                      .arg(groupTable(), memberTable()));
}

// Replaces one contact by deleting its row and inserting a new one, inside the transaction that
// replaceRoster() or updateItem() has opened. An address that does not parse changes nothing and
// gives false.
bool XmppRosterStorage::writeItem(const QString &stream, const XmlElement &item)
{
    SqliteConnection *c = db();
    const XmppJID jid = XmppJID::jidWithString(item.attribute(QStringLiteral("jid")));
    if (!jid.isValid())
        return false;
    const QString bare = jid.bare();
    const QString subscription = item.attribute(QStringLiteral("subscription"));
    // Remove the old entry with its memberships; a remove push ends there.
    auto old = c->prepare(QStringLiteral("SELECT Z_PK, ZSECTIONNUM FROM %1 WHERE ZJIDSTR = ? AND "
                                         "ZSTREAMBAREJIDSTR = ?")
                              .arg(userTable()));
    // The section holds availability, 0 for available and 2 for not, and roster items do not carry
    // it. It is saved from the old row, so renaming a contact in section 0 keeps it at 0. A
    // contact without an old row, as after clearRoster(), starts at 2.
    int section = 2;
    if (old && old->bindAll({bare, stream})) {
        while (old->step() == SqliteStatement::Step::Row) {
            section = int(old->integer(1));
            c->execute(QStringLiteral("DELETE FROM %1 WHERE Z_3USERS = ?").arg(memberTable()),
                       {old->integer(0)});
        }
    }
    c->execute(QStringLiteral("DELETE FROM %1 WHERE ZJIDSTR = ? AND ZSTREAMBAREJIDSTR = ?")
                   .arg(userTable()),
               {bare, stream});
    if (subscription == QLatin1String("remove"))
        return true;
    const QString name = item.attribute(QStringLiteral("name"));
    // An item without "ask" is stored as SQL NULL, which keeps it apart from one with a pending
    // subscription request.
    const QVariant ask = item.hasAttribute(QStringLiteral("ask"))
                             ? QVariant(item.attribute(QStringLiteral("ask")))
                             : QVariant();
    // The display name falls back to the bare address while the nickname stays as received, so an
    // item without a name has an empty nickname but can still be shown. A missing subscription is
    // stored as "none".
    if (!c->execute(QStringLiteral("INSERT INTO %1 (Z_ENT, Z_OPT, ZSECTIONNUM, ZUNREADMESSAGES, "
                                   "ZPRIMARYRESOURCE, ZASK, ZDISPLAYNAME, ZJIDSTR, ZNICKNAME, "
                                   "ZSTREAMBAREJIDSTR, ZSUBSCRIPTION) "
                                   "VALUES (?, 1, ?, 0, 0, ?, ?, ?, ?, ?, ?)")
                        .arg(userTable()),
                    {int(ChatStoreSchema::UserEntity), section, ask,
                     name.isEmpty() ? bare : name, bare, name, stream,
                     subscription.isEmpty() ? QStringLiteral("none") : subscription}))
        return false;
    // The contact's key must be read before the loop, because groupPk() may insert a group and
    // change last_insert_rowid().
    auto id = c->prepare(QStringLiteral("SELECT last_insert_rowid()"));
    if (!id || id->step() != SqliteStatement::Step::Row)
        return false;
    const qint64 userPk = id->integer(0);
    for (const XmlElement &g : item.childrenNamed(QStringLiteral("group"))) {
        const QString groupName = g.text().trimmed();
        if (groupName.isEmpty())
            continue;
        const qint64 gpk = groupPk(groupName);
        // A group whose row could not be made is skipped, and the contact is still stored without
        // it.
        if (gpk)
            c->execute(QStringLiteral("INSERT OR IGNORE INTO %1 (Z_1GROUPS, Z_3USERS) VALUES (?, ?)")
                           .arg(memberTable()),
                       {gpk, userPk});
    }
    return true;
}

bool XmppRosterStorage::replaceRoster(const QString &stream, const QList<XmlElement> &items)
{
    commitPresences();
    SqliteConnection *c = db();
    if (!c)
        return false;
    // Clearing and refilling in one transaction means that another connection sees either the old
    // roster or the new one, not an empty one in between.
    c->executeScript(QStringLiteral("BEGIN"));
    clearRoster(stream);
    for (const XmlElement &item : items)
        writeItem(stream, item);
    // This waits until the items are written, so a group that the new roster still uses keeps its
    // row and key.
    removeEmptyGroups();
    const bool ok = c->executeScript(QStringLiteral("COMMIT"));
    emit changed();
    return ok;
}

bool XmppRosterStorage::updateItem(const QString &stream, const XmlElement &item)
{
    commitPresences();
    SqliteConnection *c = db();
    if (!c)
        return false;
    c->executeScript(QStringLiteral("BEGIN"));
    const bool ok = writeItem(stream, item);
    removeEmptyGroups();
    // When the insert fails, the rollback brings back the old row and memberships that writeItem()
    // had already deleted.
    c->executeScript(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    emit changed();
    return ok;
}

bool XmppRosterStorage::setAvailable(const QString &stream, const QString &bareJid,
                                     bool available)
{
    SqliteConnection *c = db();
    if (!c)
        return false;
    // The first update opens a transaction and queues its end; further updates before the event
    // loop gets there join it, so a burst of presences costs one commit. If BEGIN fails, the flag
    // stays false and the update commits by itself.
    if (!m_presencesOpen && c->executeScript(QStringLiteral("BEGIN"))) {
        m_presencesOpen = true;
        QMetaObject::invokeMethod(this, &XmppRosterStorage::commitPresences, Qt::QueuedConnection);
    }
    // An address that is not in the roster matches no row, and the call still succeeds.
    return c->execute(QStringLiteral("UPDATE %1 SET ZSECTIONNUM = ? WHERE ZJIDSTR = ? AND "
                                     "ZSTREAMBAREJIDSTR = ?")
                          .arg(userTable()),
                      {available ? 0 : 2, bareJid, stream});
}

bool XmppRosterStorage::clearRoster(const QString &stream)
{
    SqliteConnection *c = db();
    if (!c)
        return false;
    // Memberships go first, since the subquery finds them through the user rows deleted next.
    // Groups left empty stay until removeEmptyGroups() runs.
    c->execute(QStringLiteral("DELETE FROM %1 WHERE Z_3USERS IN (SELECT Z_PK FROM %2 WHERE "
                              "ZSTREAMBAREJIDSTR = ?)")
                   .arg(memberTable(), userTable()),
               {stream});
    return c->execute(
        QStringLiteral("DELETE FROM %1 WHERE ZSTREAMBAREJIDSTR = ?").arg(userTable()), {stream});
}

QList<XmppRosterUser> XmppRosterStorage::users(const QString &stream) const
{
    QList<XmppRosterUser> list;
    SqliteConnection *c = db();
    if (!c)
        return list;
    auto q = c->prepare(QStringLiteral("SELECT Z_PK, ZJIDSTR, ZNICKNAME, ZDISPLAYNAME, "
                                       "ZSUBSCRIPTION, ZASK, ZSECTIONNUM FROM %1 WHERE ? = '' OR "
                                       "ZSTREAMBAREJIDSTR = ? ORDER BY Z_PK")
                            .arg(userTable()));
    if (!q || !q->bindAll({stream.isNull() ? QString("") : stream, stream}))
        return list;
    while (q->step() == SqliteStatement::Step::Row) {
        XmppRosterUser u;
        u.pk = q->integer(0);
        u.jidStr = q->textOrEmpty(1);
        u.nickname = q->textOrEmpty(2);
        u.displayName = q->textOrEmpty(3);
        u.subscription = q->textOrEmpty(4);
        u.ask = q->textOrEmpty(5);
        u.sectionNum = int(q->integer(6));
        list.append(u);
    }
    // Group names take one more query per contact, so the cost of this method grows with the size
    // of the roster.
    for (XmppRosterUser &u : list) {
        auto g = c->prepare(QStringLiteral("SELECT g.ZNAME FROM %1 g JOIN %2 m ON m.Z_1GROUPS = "
                                           "g.Z_PK WHERE m.Z_3USERS = ? ORDER BY g.Z_PK")
                                .arg(groupTable(), memberTable()));
        if (g && g->bind(1, u.pk)) {
            while (g->step() == SqliteStatement::Step::Row)
                u.groups << g->textOrEmpty(0);
        }
    }
    return list;
}

std::optional<XmppRosterUser> XmppRosterStorage::userForJID(const QString &bareJid,
                                                            const QString &stream) const
{
    // This loads the whole list with its groups to find one contact. The comparison is exact, so
    // the address must be bare and spelled as stored.
    for (const XmppRosterUser &u : users(stream)) {
        if (u.jidStr == bareJid)
            return u;
    }
    return std::nullopt;
}

QList<XmppRosterGroup> XmppRosterStorage::groups(const QString &stream) const
{
    QList<XmppRosterGroup> list;
    SqliteConnection *c = db();
    if (!c)
        return list;
    auto q = c->prepare(QStringLiteral("SELECT Z_PK, ZNAME FROM %1 ORDER BY Z_PK").arg(groupTable()));
    if (!q)
        return list;
    while (q->step() == SqliteStatement::Step::Row)
        list.append({q->integer(0), q->textOrEmpty(1), {}});
    // The groups read above are those of every account, so they are matched by name with this
    // account's contacts. A contact in two groups appears under both, and one without groups
    // appears nowhere in the result.
    const QList<XmppRosterUser> all = users(stream);
    for (XmppRosterGroup &g : list) {
        for (const XmppRosterUser &u : all) {
            if (u.groups.contains(g.name))
                g.users.append(u);
        }
    }
    // What remains empty has no contacts among the users read for this call, such as a group used
    // only by another account.
    list.removeIf([](const XmppRosterGroup &g) { return g.users.isEmpty(); });
    return list;
}

} // namespace platform
