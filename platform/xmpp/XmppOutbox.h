#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppModule.h"
#include "platform/xmpp/XmppSentArchiveCheck.h"
#include "platform/xmpp/XmppStream.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {

class XmppOutboxFile;

// Outgoing messages kept on disk until the server has them.
//
// The file is written on a thread of the outbox's own (it owns the file's connection), so no
// hand-over waits for the disk on the calling thread. sendMessage() answers at once whether
// it took the message; on the outbox's thread the message is made carriable, written out as
// text and written to the outbox file (committed, synced); then it is filed as sent through
// the filing function, which answers once the archive's commit did (the archive commits on
// a thread of its own); only after that answer is it noted as filed, sent when the stream is
// authenticated, and kept(id) follows. The calling thread never waits for a disk nor works
// through a large body's text. The promise: from kept(id) on, the message survives a kill or
// a power cut and goes to the server once it is reachable; a kill before kept(id) loses it
// whole (never sent; shown only when the archive's commit came first, and then filed once
// and sent at the next start, see below). notKept(id) says it could not be written or filed:
// nothing of it was shown or sent.
//
// What XML cannot carry is made carriable before the message is kept (XmlCharacters): what
// is shown as sent is what goes.
//
// Sending again has one owner at a time. The server processes a session's stanzas in order,
// so its answer to a ping sent after some messages proves it took them; only then do they
// leave the outbox. After a resumption the stream sends again every stanza of the session
// the server had not counted (written to the socket or not), so the outbox sends only what
// it never handed to the stream in this session (kept while offline). After a new
// session or a restart it first asks the account's archive on the server which of the
// messages that may have reached it there it has (XmppSentArchiveCheck): those are confirmed,
// not sent again. The rest goes again, oldest first, with the same id and origin id
// (XEP-0359): a receiver files a repeated id once. Messages kept meanwhile wait behind them;
// a check that has not ended within kArchiveCheckLimitMs is given up, and all goes. A message
// the server bounces with an error is given up (refused(id, condition)), not sent again; that
// holds for a bounce that comes after the confirmation too (our server took the message, and
// the recipient's server could not be reached), for the last few hundred messages confirmed.
// A bounce of type "wait" (try later) of a message still here is no refusal: it goes again
// after 1 s, then 2, 4 ... up to 60 s.
// The refusal is written to the file in the commit that lets the message go: wasRefused()
// answers for it in every later run.
//
// A room message (type "groupchat") goes only once this session is in its room: a room
// refuses what a non-occupant sends, and after a new session or a restart the room is joined
// again after the outbox could send. It waits until the room's presence for us (status 110)
// says the session is in, and goes then, in order with what else waits for that room; a
// resumed session is still in the rooms it was in. Its confirmation and refusal are as for
// any message. The account's archive holds no room messages: the room keeps its own. So
// when a new session is in the room, the room's archive is read first for the messages to
// it that may have reached it (XmppSentArchiveCheck, from our seat there, within
// kArchiveCheckLimitMs): those it passed on are confirmed, the rest goes. A room that
// answers the join with an error (a nickname in use, a room closed to us) will take nothing
// from this session: what waits for it, and what is kept for it until a join is asked again,
// is refused with the error's condition (roomRefused() says so).
//
// At open, every waiting message is offered to the filing function again with mayBeFiled
// set: one that was kept here but not filed when the application was killed between the two
// is filed then, before it goes.
class XmppOutbox : public XmppModule {
    Q_OBJECT
public:
    // Files a message as sent and calls done(filed) once that is committed (false when it
    // could not be filed), on the outbox's calling thread, at once or later. mayBeFiled: it
    // may have been filed before (at open): file it only when it is not.
    using Filing = std::function<void(const XmlElement &message, bool mayBeFiled, std::function<void(bool filed)> done)>;

    explicit XmppOutbox(QString path, QObject *parent = nullptr);
    ~XmppOutbox() override;

    void setFiling(Filing filing) { m_filing = std::move(filing); }
    // How long the archive's check may take, all its pages, before what waits goes anyway.
    static constexpr int kArchiveCheckLimitMs = 15000;
    void setArchiveCheckLimitMs(int ms) { m_checkLimit.setInterval(ms); }

    // Takes the message: gives it an id (and an origin id) when it has none and writes it to
    // the outbox file; see kept() and notKept(). False, with nothing kept, filed or sent, for a
    // stanza that is no message, a body over the stream's limit, or an id already waiting; a
    // stanza that cannot be written as XML even so (an attribute XML cannot carry) is taken
    // and answered with notKept().
    bool sendMessage(XmlElement message);
    // Whether a message of that id is being kept or waits for the server.
    bool isPending(const QString &id) const { return m_keeping.contains(id) || m_waiting.contains(id); }
    // The messages kept and waiting for the server, oldest first (after isLoaded()).
    QList<XmlElement> pending() const;
    // Whether the waiting messages of the file have been read.
    bool isLoaded() const { return m_loaded; }
    // Whether the server refused the message of that id, in this run or an earlier one (after
    // isLoaded(); a refusal is kept in the file with the message's end there).
    bool wasRefused(const QString &id) const { return m_refused.contains(id); }
    // The condition the room answered this session's last join with, when it refused it.
    QString roomRefusal(const QString &room) const { return m_refusedRooms.value(room); }

    // Writes what is queued and closes the file (waits for the outbox's thread).
    void close();

    void xmppStreamDidAuthenticate(XmppStream *stream) override;
    bool xmppStreamDidReceiveIQ(XmppStream *stream, const XmlElement &iq) override;
    void xmppStreamDidReceiveMessage(XmppStream *stream, const XmlElement &message) override;
    void xmppStreamDidReceivePresence(XmppStream *stream, const XmlElement &presence) override;
    void xmppStreamDidSendPresence(XmppStream *stream, const XmlElement &presence) override;
    void xmppStreamDidDisconnect(XmppStream *stream, const QString &error) override;
    void xmppStreamDidRefuseStanza(XmppStream *stream, const QString &id, const QString &condition) override;

    // The message as it is kept and sent: body made carriable, origin id added.
    static XmlElement prepared(XmlElement message);

signals:
    void loaded();
    void kept(const QString &id);
    void notKept(const QString &id);
    // Messages the server confirmed, by id.
    void confirmed(const QStringList &ids);
    // A message the server will not take (not sent again; it leaves the outbox): answered
    // with an error (its condition's name, e.g. "service-unavailable"); the stream closed
    // over its size or ended the session while it went ("stanza-too-big"); or, before it
    // went, over the size the server is known to refuse ("stanza-too-big"). A bounce of
    // type "wait" refuses nothing: the message goes again later.
    void refused(const QString &id, const QString &condition);
    // A room refused this session's join (the error's condition, e.g. "conflict" for a
    // nickname in use); what waited for it was refused just before.
    void roomRefused(const QString &room, const QString &condition);

private:
    struct Waiting {
        XmlElement message;
        // The text the stream sends, written out on the outbox's thread (nothing when it
        // could not be: the stream then writes the message out itself).
        std::optional<XmppStream::Prepared> stanza;
        // Handed to the stream in the current stream-management session: a resumption
        // sends it again without us.
        bool handed = false;
        // Handed in some session (or read from the file): the server may have it.
        bool mayHaveReached = false;
        qint64 keptMs = 0; // when it was kept (0: not known, a file of an earlier version)
    };
    struct Loaded {
        QString id;
        std::optional<XmlElement> message;
        std::optional<XmppStream::Prepared> stanza;
        bool filed = false;
        qint64 keptMs = 0;
    };
    void startWorker();
    void onLoaded(const QList<Loaded> &rows, const QHash<QString, QString> &refused);
    void onKept(const QString &id, const Waiting &ready, bool written);
    void onFiled(const QString &id, bool filed);
    // What waits that may have reached its peer (a room: rooms true), by the peer's address.
    QHash<QString, XmppSentArchiveCheck::Sought> mayHaveReached(bool rooms) const;
    // At a new session, the archive's check first when it is due; then what waits.
    void sendWaitingAfterCheck(XmppStream *stream);
    // Starts the check of each room this session is in that has not been checked; a room
    // without anything to look for is entered at once.
    void checkRooms(XmppStream *stream);
    void onRoomCheckEnded(XmppStream *stream, const QString &room);
    // What waits for the room may go.
    void enterRoom(XmppStream *stream, const QString &room);
    void refuseRoom(const QString &room, const QString &condition);
    void onCheckEnded(XmppStream *stream);
    void sendWaiting(XmppStream *stream);
    void refuseOversized(XmppStream *stream);
    void refuse(const QString &id, const QString &condition);
    // The server bounced it saying to wait: it goes again after a pause that grows.
    void retryLater(const QString &id);
    void send(XmppStream *stream, Waiting &waiting);
    // A room message waits until this session is in its room.
    bool mayGo(const Waiting &waiting) const;
    void askForConfirmation(XmppStream *stream);
    // The server has them: they leave the outbox.
    void confirm(const QStringList &ids);
    void forget(const QStringList &ids);
    // Runs on the outbox's thread, in order.
    void onWorker(std::function<void(XmppOutboxFile &)> job);

    QString m_path;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    std::shared_ptr<XmppOutboxFile> m_file; // touched on m_thread only
    bool m_loaded = false;
    Filing m_filing;
    QHash<QString, Waiting> m_keeping; // being written, then filed
    QStringList m_order;                  // waiting, oldest first
    QHash<QString, Waiting> m_waiting;
    QStringList m_sentUnconfirmed;            // sent in this session, no ping asked yet
    QHash<QString, QStringList> m_confirming; // ping id -> the messages sent before it
    QStringList m_confirmedLately;            // confirmed, oldest first: a bounce may follow
    XmppSentArchiveCheck m_check;
    bool m_checkDue = false; // a new session began and its check has not ended
    QTimer m_checkLimit;     // a server that never answers holds nothing for long
    struct RoomCheck {
        XmppSentArchiveCheck check;
        QTimer limit;
    };
    QHash<QString, QString> m_joining;     // rooms a join was asked for -> the nickname asked
    QHash<QString, QString> m_seats;       // rooms this session is in -> our nickname there
    std::map<QString, std::unique_ptr<RoomCheck>> m_roomChecks; // the room archives being read
    QSet<QString> m_rooms;                 // rooms this session is in and checked: messages go
    QHash<QString, QString> m_refusedRooms; // rooms that refused the last join -> the condition
    QHash<QString, QString> m_refused;     // refused messages' ids -> the condition
    struct Retry {
        int tries = 0;
        QDeadlineTimer notBefore;
    };
    QHash<QString, Retry> m_retries; // messages the server said to send later
};

} // namespace platform
