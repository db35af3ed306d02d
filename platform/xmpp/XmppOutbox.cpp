#include "platform/xmpp/XmppOutbox.h"

#include "platform/xmpp/XmlCharacters.h"
#include "platform/xmpp/XmppJID.h"
#include "platform/xmpp/XmppNamespaces.h"
#include "platform/xmpp/XmppOutboxFile.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>
#include <QUuid>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcOutbox, "anlan.xmpp", QtInfoMsg)
const QString kPing = QStringLiteral("urn:xmpp:ping");
// Confirmed messages whose bounce is still recognised: a remote server's refusal comes
// seconds after the confirmation, not hundreds of messages later.
constexpr qsizetype kConfirmedRemembered = 256;
// A message the server said to send later goes again after 1 s, then 2, 4 ... up to 60 s.
constexpr int kFirstRetryMs = 1000;
constexpr int kLongestRetryMs = 60000;

bool isRoomMessage(const XmlElement &message)
{
    return message.attribute(QStringLiteral("type")) == QLatin1String("groupchat");
}

QString bareTo(const XmlElement &message)
{
    return XmppJID::jidWithString(message.attribute(QStringLiteral("to"))).bare();
}

// The name of an error stanza's condition (empty when it names none).
QString errorCondition(const XmlElement &stanza)
{
    const XmlElement error = stanza.child(QStringLiteral("error"));
    return error.children().isEmpty() ? QString() : error.children().first().name();
}
} // namespace

XmppOutbox::XmppOutbox(QString path, QObject *parent)
    : XmppModule(parent), m_path(std::move(path)), m_file(std::make_shared<XmppOutboxFile>(m_path))
{
    m_checkLimit.setSingleShot(true);
    m_checkLimit.setInterval(kArchiveCheckLimitMs);
    connect(&m_checkLimit, &QTimer::timeout, this, [this] {
        XmppStream *stream = xmppStream();
        if (!m_check.isRunning() || !stream)
            return;
        qCWarning(lcOutbox) << "the archive did not answer within" << m_checkLimit.interval()
                            << "ms: what waits goes without its check";
        m_check.reset();
        onCheckEnded(stream);
    });
    // Read and parsed on the outbox's thread.
    onWorker([this](XmppOutboxFile &file) {
        QList<Loaded> rows;
        for (const XmppOutboxFile::Row &row : file.readAll()) {
            std::optional<XmlElement> message = XmlElement::parse(row.stanza);
            std::optional<XmppStream::Prepared> stanza = message ? XmppStream::prepare(*message) : std::nullopt;
            rows.append({row.id, std::move(message), std::move(stanza), row.filed, row.keptMs});
        }
        QMetaObject::invokeMethod(
            this, [this, rows, refused = file.readRefused()] { onLoaded(rows, refused); }, Qt::QueuedConnection);
    });
}

XmppOutbox::~XmppOutbox() { close(); }

void XmppOutbox::startWorker()
{
    m_thread.setObjectName(QStringLiteral("chat outbox"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

void XmppOutbox::onWorker(std::function<void(XmppOutboxFile &)> job)
{
    if (!m_worker)
        startWorker();
    QMetaObject::invokeMethod(
        m_worker, [file = m_file, job = std::move(job)] { job(*file); }, Qt::QueuedConnection);
}

void XmppOutbox::close()
{
    if (!m_worker)
        return;
    // The file closes after every job queued before: nothing handed over is left unwritten.
    // The thread is told to end only once that job ran (as the archive's store does), never
    // from inside it, so it cannot be torn down while this thread still wakes it.
    QMetaObject::invokeMethod(m_worker, [file = m_file] { file->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
    m_worker = nullptr;
}

QList<XmlElement> XmppOutbox::pending() const
{
    QList<XmlElement> list;
    for (const QString &id : m_order)
        list.append(m_waiting.value(id).message);
    return list;
}

XmlElement XmppOutbox::prepared(XmlElement message)
{
    if (message.attribute(QStringLiteral("id")).isEmpty())
        message.setAttribute(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (XmlElement *body = message.firstChild(QStringLiteral("body")))
        body->setText(XmlCharacters::carried(body->text()));
    // The same id on every path the message takes, whatever the server does with the
    // stanza's own id.
    if (!message.hasChild(QStringLiteral("origin-id"), kStableIds)) {
        XmlElement origin(QStringLiteral("origin-id"), kStableIds);
        origin.setAttribute(QStringLiteral("id"), message.attribute(QStringLiteral("id")));
        message.addChild(origin);
    }
    return message;
}

bool XmppOutbox::sendMessage(XmlElement message)
{
    if (message.name() != QLatin1String("message"))
        return false;
    if (message.attribute(QStringLiteral("id")).isEmpty())
        message.setAttribute(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    // A message the stream refuses to send would wait in the outbox for ever. Making the
    // body carriable never lengthens it.
    if (message.childText(QStringLiteral("body")).size() > XmppStream::kMaximumBodyLength)
        return false;
    const QString id = message.attribute(QStringLiteral("id"));
    if (isPending(id))
        return false;
    m_keeping.insert(id, {message, std::nullopt, false});
    // A body of megabytes is gone through on the outbox's thread, with the write: made
    // carriable, written out as the text the stream sends, checked. The file keeps that text.
    onWorker([this, id, message](XmppOutboxFile &file) {
        Waiting ready{prepared(message), std::nullopt, false};
        ready.stanza = XmppStream::prepare(ready.message);
        ready.keptMs = QDateTime::currentMSecsSinceEpoch();
        const bool written = ready.stanza && file.insert(id, QString::fromUtf8(ready.stanza->text), ready.keptMs);
        QMetaObject::invokeMethod(
            this, [this, id, ready, written] { onKept(id, ready, written); }, Qt::QueuedConnection);
    });
    return true;
}

void XmppOutbox::onLoaded(const QList<Loaded> &rows, const QHash<QString, QString> &refused)
{
    m_refused.insert(refused);
    QStringList unreadable;
    for (const Loaded &row : rows) {
        if (!row.message || row.id.isEmpty() || m_waiting.contains(row.id)) {
            unreadable << row.id;
            continue;
        }
        // Kept here but perhaps not filed: the application may have ended between the two.
        // It waits here meanwhile; noted as filed once the archive's commit answered.
        if (!row.filed && m_filing) {
            m_filing(*row.message, true, [self = QPointer<XmppOutbox>(this), id = row.id](bool filed) {
                if (self && filed)
                    self->onWorker([id](XmppOutboxFile &file) { file.markFiled(id); });
            });
        }
        m_order.append(row.id);
        m_waiting.insert(row.id, {*row.message, row.stanza, false, true, row.keptMs});
    }
    if (!unreadable.isEmpty())
        onWorker([unreadable](XmppOutboxFile &file) { file.remove(unreadable); });
    m_loaded = true;
    emit loaded();
    if (XmppStream *stream = xmppStream(); stream && stream->isAuthenticated()) {
        checkRooms(stream);
        sendWaitingAfterCheck(stream);
    }
}

void XmppOutbox::onKept(const QString &id, const Waiting &ready, bool written)
{
    const auto it = m_keeping.find(id);
    if (it == m_keeping.end())
        return;
    if (!written || !ready.stanza) {
        m_keeping.erase(it);
        emit notKept(id);
        return;
    }
    it.value() = ready;
    // Filed once it is on disk: a message shown as sent is one that will go. The filing
    // answers once the archive's commit did.
    if (!m_filing) {
        onFiled(id, true);
        return;
    }
    m_filing(ready.message, false, [self = QPointer<XmppOutbox>(this), id](bool filed) {
        if (self)
            self->onFiled(id, filed);
    });
}

void XmppOutbox::onFiled(const QString &id, bool filed)
{
    const auto it = m_keeping.constFind(id);
    if (it == m_keeping.constEnd())
        return;
    const Waiting waiting = it.value();
    m_keeping.erase(it);
    if (!filed) {
        onWorker([id](XmppOutboxFile &file) { file.remove({id}); });
        emit notKept(id);
        return;
    }
    onWorker([id](XmppOutboxFile &file) { file.markFiled(id); });
    m_order.append(id);
    m_waiting.insert(id, waiting);
    emit kept(id);
    // A room that refused the join takes nothing until a join is asked again.
    if (isRoomMessage(waiting.message) && m_refusedRooms.contains(bareTo(waiting.message))) {
        refuse(id, m_refusedRooms.value(bareTo(waiting.message)));
        return;
    }
    // While the archive is checked, a new message waits behind the older ones.
    if (XmppStream *stream = xmppStream(); m_loaded && !m_checkDue && stream && stream->isAuthenticated()) {
        refuseOversized(stream);
        if (m_waiting.contains(id))
            send(stream, m_waiting[id]);
        askForConfirmation(stream);
    }
}

QHash<QString, XmppSentArchiveCheck::Sought> XmppOutbox::mayHaveReached(bool rooms) const
{
    QHash<QString, XmppSentArchiveCheck::Sought> byPeer;
    for (const QString &id : m_order) {
        const Waiting &waiting = m_waiting[id];
        if (!waiting.mayHaveReached || isRoomMessage(waiting.message) != rooms)
            continue;
        const QString peer = bareTo(waiting.message);
        const bool first = !byPeer.contains(peer);
        XmppSentArchiveCheck::Sought &sought = byPeer[peer];
        sought.ids.insert(id);
        // The oldest time of them, or none when one has no time.
        if (first)
            sought.sinceMs = waiting.keptMs;
        else if (waiting.keptMs == 0 || sought.sinceMs == 0)
            sought.sinceMs = 0;
        else
            sought.sinceMs = qMin(sought.sinceMs, waiting.keptMs);
    }
    return byPeer;
}

void XmppOutbox::sendWaitingAfterCheck(XmppStream *stream)
{
    // A room keeps its own archive, not the account's: it is read once the session is in it.
    if (m_checkDue && !m_check.isRunning()) {
        if (m_check.start(stream, mayHaveReached(false))) {
            m_checkLimit.start();
            return;
        }
        m_checkDue = false;
    }
    if (!m_check.isRunning())
        sendWaiting(stream);
}

void XmppOutbox::checkRooms(XmppStream *stream)
{
    if (!m_loaded)
        return;
    const QHash<QString, XmppSentArchiveCheck::Sought> byRoom = mayHaveReached(true);
    for (auto seat = m_seats.cbegin(); seat != m_seats.cend(); ++seat) {
        const QString &room = seat.key();
        if (m_rooms.contains(room) || m_roomChecks.count(room))
            continue;
        auto check = std::make_unique<RoomCheck>();
        if (!check->check.startInRoom(stream, room, seat.value(), byRoom.value(room))) {
            m_rooms.insert(room);
            continue;
        }
        check->limit.setSingleShot(true);
        check->limit.setInterval(m_checkLimit.interval());
        // Ended from the event loop: the check (and its timer) goes when it ends.
        connect(&check->limit, &QTimer::timeout, this, [this, room] {
            qCWarning(lcOutbox) << "the archive of" << room << "did not answer within" << m_checkLimit.interval()
                                << "ms: what waits for the room goes without its check";
            QMetaObject::invokeMethod(
                this,
                [this, room] {
                    if (XmppStream *stream = xmppStream())
                        onRoomCheckEnded(stream, room);
                },
                Qt::QueuedConnection);
        });
        check->limit.start();
        m_roomChecks[room] = std::move(check);
    }
    // What waited for the rooms entered goes now, unless the account's check still holds
    // everything.
    if (!m_checkDue && stream->isAuthenticated())
        sendWaiting(stream);
}

void XmppOutbox::onRoomCheckEnded(XmppStream *stream, const QString &room)
{
    const auto it = m_roomChecks.find(room);
    if (it == m_roomChecks.end())
        return;
    QStringList confirmedNow;
    for (const QString &id : it->second->check.found()) {
        if (m_waiting.contains(id))
            confirmedNow << id;
    }
    m_roomChecks.erase(it);
    if (!confirmedNow.isEmpty())
        confirm(confirmedNow);
    enterRoom(stream, room);
}

void XmppOutbox::enterRoom(XmppStream *stream, const QString &room)
{
    m_rooms.insert(room);
    if (m_loaded && !m_checkDue && stream->isAuthenticated())
        sendWaiting(stream);
}

void XmppOutbox::refuseRoom(const QString &room, const QString &condition)
{
    qCWarning(lcOutbox) << "the room" << room << "refused the join:" << condition;
    m_refusedRooms.insert(room, condition);
    QStringList ids;
    for (const QString &id : std::as_const(m_order)) {
        if (isRoomMessage(m_waiting[id].message) && bareTo(m_waiting[id].message) == room)
            ids << id;
    }
    for (const QString &id : std::as_const(ids))
        refuse(id, condition);
    emit roomRefused(room, condition);
}

void XmppOutbox::onCheckEnded(XmppStream *stream)
{
    m_checkLimit.stop();
    m_checkDue = false;
    const QStringList found = m_check.found();
    QStringList confirmedNow;
    for (const QString &id : found) {
        if (m_waiting.contains(id))
            confirmedNow << id;
    }
    if (!confirmedNow.isEmpty())
        confirm(confirmedNow);
    sendWaiting(stream);
}

void XmppOutbox::confirm(const QStringList &ids)
{
    forget(ids);
    m_confirmedLately.append(ids);
    if (m_confirmedLately.size() > kConfirmedRemembered)
        m_confirmedLately.remove(0, m_confirmedLately.size() - kConfirmedRemembered);
    emit confirmed(ids);
}

void XmppOutbox::refuseOversized(XmppStream *stream)
{
    // A message the server is known not to take would close the stream, then come again
    // after every login: it is given up before it goes, and the rest goes on.
    QStringList oversized;
    for (const QString &id : std::as_const(m_order)) {
        const Waiting &waiting = m_waiting[id];
        if (waiting.stanza && stream->exceedsStanzaLimit(waiting.stanza->text.size()))
            oversized << id;
    }
    for (const QString &id : std::as_const(oversized)) {
        qCWarning(lcOutbox) << "a message of" << m_waiting[id].stanza->text.size()
                            << "bytes is over the server's limit of" << stream->stanzaSizeLimit() << "bytes: not sent";
        refuse(id, kStanzaTooBig);
    }
}

void XmppOutbox::refuse(const QString &id, const QString &condition)
{
    // It leaves the outbox and is noted as refused in one commit: a message shown as not
    // delivered is so in every later run too.
    if (m_waiting.remove(id))
        m_order.removeAll(id);
    m_refused.insert(id, condition);
    onWorker([id, condition](XmppOutboxFile &file) { file.refuse(id, condition); });
    m_sentUnconfirmed.removeAll(id);
    for (QStringList &ids : m_confirming)
        ids.removeAll(id);
    emit refused(id, condition);
}

void XmppOutbox::xmppStreamDidRefuseStanza(XmppStream *, const QString &id, const QString &condition)
{
    if (m_waiting.contains(id))
        refuse(id, condition);
}

void XmppOutbox::retryLater(const QString &id)
{
    // No confirmation covers it now: the server answered it, and did not take it.
    m_sentUnconfirmed.removeAll(id);
    for (QStringList &ids : m_confirming)
        ids.removeAll(id);
    m_waiting[id].handed = false;
    Retry &retry = m_retries[id];
    const int pauseMs = qMin(kLongestRetryMs, kFirstRetryMs << qMin(retry.tries, 6));
    ++retry.tries;
    retry.notBefore.setRemainingTime(pauseMs);
    qCInfo(lcOutbox) << "the server said to send a message later: it goes again in" << pauseMs << "ms";
    QTimer::singleShot(pauseMs, this, [this] {
        if (XmppStream *stream = xmppStream(); m_loaded && !m_checkDue && stream && stream->isAuthenticated())
            sendWaiting(stream);
    });
}

void XmppOutbox::sendWaiting(XmppStream *stream)
{
    refuseOversized(stream);
    for (const QString &id : std::as_const(m_order)) {
        Waiting &waiting = m_waiting[id];
        if (!waiting.handed)
            send(stream, waiting);
    }
    askForConfirmation(stream);
}

bool XmppOutbox::mayGo(const Waiting &waiting) const
{
    return !isRoomMessage(waiting.message) || m_rooms.contains(bareTo(waiting.message));
}

void XmppOutbox::send(XmppStream *stream, Waiting &waiting)
{
    if (!mayGo(waiting))
        return;
    if (const auto retry = m_retries.constFind(waiting.message.attribute(QStringLiteral("id")));
        retry != m_retries.constEnd() && !retry->notBefore.hasExpired())
        return; // the server said to wait: the retry's timer sends it
    if (waiting.stanza ? stream->sendPrepared(*waiting.stanza) : stream->sendElement(waiting.message)) {
        waiting.handed = true;
        waiting.mayHaveReached = true;
        m_sentUnconfirmed.append(waiting.message.attribute(QStringLiteral("id")));
    }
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
    for (const QString &id : std::as_const(m_order)) {
        Waiting &waiting = m_waiting[id];
        // A new session has none of what went before; a resumed one had what the server
        // lacked sent again by the stream, ahead of what follows now.
        if (!stream->resumedSession())
            waiting.handed = false;
        else if (waiting.handed)
            m_sentUnconfirmed.append(id);
    }
    // A check cut by a drop goes on in the resumed session, a room's too. A new session is
    // in no room, and has asked to join none.
    if (!stream->resumedSession()) {
        m_checkDue = true;
        m_joining.clear();
        m_seats.clear();
        m_rooms.clear();
    }
    if (m_loaded) {
        checkRooms(stream);
        sendWaitingAfterCheck(stream);
    }
}

bool XmppOutbox::xmppStreamDidReceiveIQ(XmppStream *stream, const XmlElement &iq)
{
    for (auto &[room, check] : m_roomChecks) {
        if (check->check.handleIQ(stream, iq)) {
            if (!check->check.isRunning())
                onRoomCheckEnded(stream, QString(room));
            return true;
        }
    }
    if (m_check.handleIQ(stream, iq)) {
        // The time allowed is the whole check's, not each page's: a busy server answering
        // page after page just in time would otherwise hold what waits for all its pages.
        if (!m_check.isRunning())
            onCheckEnded(stream);
        return true;
    }
    const QString type = iq.attribute(QStringLiteral("type"));
    if (type != QLatin1String("result") && type != QLatin1String("error"))
        return false;
    // An error answer (a server without pings) still comes after the messages were taken.
    const auto it = m_confirming.constFind(iq.attribute(QStringLiteral("id")));
    if (it == m_confirming.constEnd())
        return false;
    const QStringList ids = it.value();
    m_confirming.erase(it);
    confirm(ids);
    askForConfirmation(stream);
    return true;
}

void XmppOutbox::xmppStreamDidReceiveMessage(XmppStream *stream, const XmlElement &message)
{
    m_check.handleMessage(stream, message);
    for (const auto &[room, check] : m_roomChecks)
        check->check.handleMessage(stream, message);
    if (message.attribute(QStringLiteral("type")) != QLatin1String("error"))
        return;
    const QString id = message.attribute(QStringLiteral("id"));
    // A bounce from another server comes after our server's answer to the ping that
    // confirmed the message (it took the message, then failed to pass it on).
    if (!m_waiting.contains(id) && !m_confirmedLately.removeOne(id))
        return;
    // The server will not deliver it: sending it again would only bring the same answer.
    // Unless it said to wait (a rate limit, a full queue): then the message goes again later,
    // while it is still here to go.
    const bool later = message.child(QStringLiteral("error")).attribute(QStringLiteral("type")) == QLatin1String("wait");
    if (later && m_waiting.contains(id)) {
        retryLater(id);
        return;
    }
    refuse(id, errorCondition(message));
}

void XmppOutbox::xmppStreamDidReceivePresence(XmppStream *stream, const XmlElement &presence)
{
    const XmppJID from = XmppJID::jidWithString(presence.attribute(QStringLiteral("from")));
    const QString room = from.bare();
    const QString type = presence.attribute(QStringLiteral("type"));
    // A join answered with an error: the room will not take what this session sends it.
    if (type == QLatin1String("error")) {
        if (m_joining.remove(room) && !m_seats.contains(room))
            refuseRoom(room, errorCondition(presence));
        return;
    }
    // Only the room's presence for us (status 110) tells whether this session is in it.
    const XmlElement x = presence.child(QStringLiteral("x"), kMucUser);
    bool self = false;
    for (const XmlElement &status : x.childrenNamed(QStringLiteral("status")))
        self = self || status.attribute(QStringLiteral("code")) == QLatin1String("110");
    if (!self)
        return;
    m_joining.remove(room);
    if (type == QLatin1String("unavailable")) {
        m_seats.remove(room);
        m_rooms.remove(room);
        m_roomChecks.erase(room);
        return;
    }
    if (m_seats.contains(room))
        return;
    m_seats.insert(room, from.resource());
    // What waited for the room goes now, after the room's archive said which of it the room
    // has passed on already.
    checkRooms(stream);
}

void XmppOutbox::xmppStreamDidSendPresence(XmppStream *, const XmlElement &presence)
{
    // A join asked again may be taken: what is kept for the room waits for its answer.
    const XmppJID to = XmppJID::jidWithString(presence.attribute(QStringLiteral("to")));
    if (!to.isValid() || to.resource().isEmpty() || !presence.hasChild(QStringLiteral("x"), kMuc) ||
        !presence.attribute(QStringLiteral("type")).isEmpty())
        return;
    m_joining.insert(to.bare(), to.resource());
    m_refusedRooms.remove(to.bare());
}

void XmppOutbox::xmppStreamDidDisconnect(XmppStream *, const QString &)
{
    // Unconfirmed messages stay in the outbox: a resumption has the stream send again what
    // the server lacks, a new session has the outbox send them all.
    m_sentUnconfirmed.clear();
    m_confirming.clear();
    m_check.reset();
    m_checkLimit.stop();
    // A room's check begins again after a resumption (the session is still in the room).
    m_roomChecks.clear();
}

void XmppOutbox::forget(const QStringList &ids)
{
    QStringList gone;
    for (const QString &id : ids) {
        m_retries.remove(id);
        if (m_waiting.remove(id))
            gone << id;
    }
    if (gone.isEmpty())
        return;
    m_order.removeIf([this](const QString &id) { return !m_waiting.contains(id); });
    onWorker([gone](XmppOutboxFile &file) { file.remove(gone); });
}

} // namespace platform
