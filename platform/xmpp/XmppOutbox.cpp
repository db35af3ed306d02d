#include "platform/xmpp/XmppOutbox.h"

#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteStatement.h"
#include "platform/xmpp/XmppStream.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace platform {

namespace {
const QString kPing = QStringLiteral("urn:xmpp:ping");
} // namespace

XmppOutbox::XmppOutbox(QString path, QObject *parent) : XmppModule(parent), m_path(std::move(path)) {}

XmppOutbox::~XmppOutbox() = default;

void XmppOutbox::close()
{
    m_db.reset();
    m_loaded = false;
    m_pendingIds.clear();
}

SqliteConnection *XmppOutbox::db()
{
    if (!m_db) {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        m_db = SqliteConnection::open(m_path);
        if (m_db && !m_db->executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS outbox ("
                                                        "seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                        "id TEXT NOT NULL UNIQUE, stanza TEXT NOT NULL)")))
            m_db.reset();
    }
    if (m_db && !m_loaded) {
        m_loaded = true;
        if (auto q = m_db->prepare(QStringLiteral("SELECT id FROM outbox"))) {
            while (q->step() == SqliteStatement::Step::Row)
                m_pendingIds.insert(q->textOrEmpty(0));
        }
    }
    return m_db.get();
}

QList<XmlElement> XmppOutbox::pending() const
{
    QList<XmlElement> list;
    SqliteConnection *c = const_cast<XmppOutbox *>(this)->db();
    if (!c)
        return list;
    auto q = c->prepare(QStringLiteral("SELECT stanza FROM outbox ORDER BY seq"));
    while (q && q->step() == SqliteStatement::Step::Row) {
        if (const auto stanza = XmlElement::parse(q->textOrEmpty(0)))
            list.append(*stanza);
    }
    return list;
}

bool XmppOutbox::sendMessage(XmlElement message)
{
    // A body the stream refuses to send would wait in the outbox for ever.
    if (message.name() != QLatin1String("message") ||
        message.childText(QStringLiteral("body")).size() > XmppStream::kMaximumBodyLength)
        return false;
    XmppStream *stream = xmppStream();
    if (message.attribute(QStringLiteral("id")).isEmpty())
        message.setAttribute(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString id = message.attribute(QStringLiteral("id"));
    SqliteConnection *c = db();
    if (!c || m_pendingIds.contains(id))
        return false;
    // Kept before it is filed: a message shown as sent is one that will go.
    if (!c->execute(QStringLiteral("INSERT INTO outbox (id, stanza) VALUES (?, ?)"), {id, message.toString()}))
        return false;
    m_pendingIds.insert(id);
    if (m_filing && !m_filing(message)) {
        c->execute(QStringLiteral("DELETE FROM outbox WHERE id = ?"), {id});
        m_pendingIds.remove(id);
        return false;
    }
    if (stream && stream->isAuthenticated()) {
        send(stream, message);
        askForConfirmation(stream);
    }
    return true;
}

void XmppOutbox::send(XmppStream *stream, const XmlElement &message)
{
    if (stream->sendElement(message))
        m_sentUnconfirmed.append(message.attribute(QStringLiteral("id")));
}

void XmppOutbox::askForConfirmation(XmppStream *stream)
{
    // One question at a time: its answer covers everything sent before it.
    if (m_sentUnconfirmed.isEmpty() || !m_confirming.isEmpty())
        return;
    XmlElement ping(QStringLiteral("iq"));
    ping.setAttribute(QStringLiteral("type"), QStringLiteral("get"));
    ping.setAttribute(QStringLiteral("id"), stream->generateUUID());
    ping.setAttribute(QStringLiteral("to"), stream->myJID().domain());
    ping.addChild(XmlElement(QStringLiteral("ping"), kPing));
    if (stream->sendElement(ping)) {
        m_confirming.insert(ping.attribute(QStringLiteral("id")), m_sentUnconfirmed);
        m_sentUnconfirmed.clear();
    }
}

void XmppOutbox::xmppStreamDidAuthenticate(XmppStream *stream)
{
    m_sentUnconfirmed.clear();
    m_confirming.clear();
    for (const XmlElement &message : pending())
        send(stream, message);
    askForConfirmation(stream);
}

bool XmppOutbox::xmppStreamDidReceiveIQ(XmppStream *stream, const XmlElement &iq)
{
    const QString type = iq.attribute(QStringLiteral("type"));
    if (type != QLatin1String("result") && type != QLatin1String("error"))
        return false;
    // An error answer (a server without pings) still comes after the messages were taken.
    const auto it = m_confirming.constFind(iq.attribute(QStringLiteral("id")));
    if (it == m_confirming.constEnd())
        return false;
    const QStringList ids = it.value();
    m_confirming.erase(it);
    forget(ids);
    askForConfirmation(stream);
    return true;
}

void XmppOutbox::xmppStreamDidDisconnect(XmppStream *, const QString &)
{
    // Unconfirmed messages stay in the outbox and go again in the next session.
    m_sentUnconfirmed.clear();
    m_confirming.clear();
}

void XmppOutbox::forget(const QStringList &ids)
{
    SqliteConnection *c = db();
    if (!c || ids.isEmpty())
        return;
    c->executeScript(QStringLiteral("BEGIN"));
    for (const QString &id : ids) {
        if (c->execute(QStringLiteral("DELETE FROM outbox WHERE id = ?"), {id}))
            m_pendingIds.remove(id);
    }
    c->executeScript(QStringLiteral("COMMIT"));
    emit confirmed(ids);
}

} // namespace platform
