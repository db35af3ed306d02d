#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

struct sqlite3;

namespace platform {

class SqliteConnection;

// An archived message (one row of the message entity).
struct XmppArchivedMessage {
    qint64 pk = 0;
    QString bareJidStr;   // the peer: a person or a room
    QString body;
    qint64 timestampMs = 0;
    bool outgoing = false;
    QString messageStr;   // the whole stanza as XML
    QString resource;     // sender's resource; in a room, the sender's nickname
    QString streamBareJidStr;
    // What names the message whatever brings it (filingKey()); empty: nothing does.
    QString filingKey;
    // The id the account's server archive gave it (XEP-0359 stanza-id); empty when unknown.
    QString stanzaId;
    // Its place in the conversation, set by the store: the conversation is read in this order.
    qint64 order = 0;
};

// An archived contact: one per conversation partner, with its latest message.
struct XmppArchivedContact {
    qint64 pk = 0;
    QString bareJidStr;
    QString mostRecentMessageBody;
    qint64 mostRecentMessageTimestampMs = 0;
    bool mostRecentMessageOutgoing = false;
    QString streamBareJidStr;
};

// The client-side message archive: XMPPMessageArchiving.sqlite in the chat store folder,
// laid out as the application's archive reader expects. Each stack makes its own instance.
//
// Threads: every write runs on a thread of the store's own, which owns the one connection
// that writes the file (one writer, its statements in the order they were handed over); the
// readers below run on the calling (interface) thread through a connection of their own
// and see what is committed. changed() follows every committed write, on the calling
// thread, so open lists and conversations can refresh.
//
// A burst of messages (what one read of the chat stream brings) is filed in one transaction:
// a commit waits for the disk. Between beginBurst() and commitBurst() or commitBurstLater()
// the messages are only gathered (fileMessage() answers Queued); the commit files them in
// order, each once, and commits them together with the checkpoint set in the burst, on the
// store's thread. Until its answer came, nothing of a burst is on disk, so nothing of it may
// be acknowledged to anyone before that. A burst in which a message cannot be filed is not
// kept at all (its commit answers false). Outside a burst each write is a burst of one,
// committed before the call returns (the calling thread waits for the store's thread).
// Closing commits an open burst and writes what was handed over.
class XmppMessageArchivingStorage : public QObject {
    Q_OBJECT
public:
    explicit XmppMessageArchivingStorage(QObject *parent = nullptr);
    ~XmppMessageArchivingStorage() override;

    // Filed or AlreadyFiled outside a burst; Queued inside one (its outcome is the burst's).
    enum class Filing { Filed, AlreadyFiled, Failed, Queued };
    // The archive run's previous result of a conversation (see fileMessage()): its row key
    // (pk), shared with the store's thread, which reads and moves it as it files.
    using Cursor = std::shared_ptr<std::optional<qint64>>;

    // Stores the message unless one with its filing key or its archive id is filed already
    // for the conversation (then it answers AlreadyFiled, and a filed copy that lacked the
    // archive id takes it), and brings its contact up to date (the contact keeps the latest
    // message by time; within the same second, the later arrival, whose time is raised to
    // the contact's). Inside a burst it is kept once the burst is committed.
    //
    // Its place in the conversation: without after, at its end (the order of arrival: the
    // server passes a conversation's messages on in order, live or from its offline store,
    // whatever their stamps say). With after (the server archive's order), right after the
    // archive's previous result of the same conversation and before whatever followed it:
    // after holds that result's row, or nothing for the run's first result, which goes by
    // its time (a stamp in whole seconds after every message of its second). after is then
    // set to the message's own row, filed now or already.
    //
    // The server's archive holds a conversation in the order its messages reached the server,
    // which is their senders' order; other paths can bring a message late (a delivery held
    // for a dropped session, a copy, a sender's second try after a cut), after messages the
    // server had after it. So a result whose message is filed already moves right after the
    // previous result wherever it stands, before it or after others (reordered() tells);
    // the run's first result moves only when its copy came after its stamp's second, and
    // then by its stamp. What this device sent stays (the device's own order is the
    // sender's). A second copy of a message in the server's archive (its sender sent it
    // again) neither moves it nor moves after: the earlier copy gives the place.
    Filing fileMessage(const XmppArchivedMessage &message, Cursor after = nullptr);
    // fileMessage() at the end, without waiting for the disk: the record is made (make runs
    // there, so a large stanza's text and digest cost the calling thread nothing) and filed in
    // a commit of its own on the store's thread; done is called on this thread once the
    // commit answered (after changed()), with Filed, AlreadyFiled or Failed. A burst open
    // meanwhile stays open for its own commit.
    void fileMessageLater(std::function<XmppArchivedMessage()> make, std::function<void(Filing)> done);
    // fileMessage() at the end; false when the store failed.
    bool archiveMessage(const XmppArchivedMessage &message) { return fileMessage(message) != Filing::Failed; }
    // The key that names a message whatever brings it: its direction, the id its sender gave
    // it and a digest of its text (a reused id with another text is another message).
    static QString filingKey(bool outgoing, const QString &id, const QString &body);

    // The conversation (the peer) and the row key of the message filed under the archive's
    // id, when one is: where a run that goes on from a checkpoint goes on.
    std::optional<std::pair<QString, qint64>> archivedRow(const QString &streamBareJid, const QString &archiveId) const;
    // The archive's id of the last result of the last page of the server archive filed for
    // the account (empty when none), and setting it: inside a burst, in the burst's commit.
    // A page's results may be committed in more than one burst (the stream commits what it
    // read whenever it goes back to the event loop); a burst of the run that failed leaves
    // results unfiled whose answer reaches this thread only after later bursts were handed
    // over. So from a failed burst that held a result or a checkpoint of the run on, the run
    // moves the checkpoint no more (its later bursts are committed without it): the next
    // run reads again from the last checkpoint whose results were all committed.
    QString archiveCheckpoint(const QString &streamBareJid) const;
    bool setArchiveCheckpoint(const QString &streamBareJid, const QString &archiveId);
    // A new reading of the server's archive begins (in the order of the writes handed over
    // and of the open burst): its checkpoints move again.
    void beginArchiveRun();

    // Opens a burst (nothing when one is open); the transaction begins with its first write.
    void beginBurst();
    // Commits the burst's messages and closes it, waiting for the store's thread; true when
    // they are on disk (or there were none). False when the commit failed: none of them is kept.
    bool commitBurst();
    // The same without waiting: closes the burst and hands it to the store's thread; done is
    // called on this thread once the commit answered (after changed()), with the answer.
    void commitBurstLater(std::function<void(bool committed)> done);
    // Waits until every write handed over is committed and its answer delivered (done called).
    void flush();
    // For tests only: called on the store's thread before each commit (a slow or failing
    // disk); a commit it answers false for fails.
    void setBeforeCommitForTests(std::function<bool()> hook);
    bool inBurst() const { return m_burst; }

    // All contacts, the least recently active first.
    QList<XmppArchivedContact> contacts(const QString &streamBareJid = QString()) const;
    // One conversation's messages in their places (see fileMessage()), oldest first.
    QList<XmppArchivedMessage> messages(const QString &bareJid,
                                        const QString &streamBareJid = QString()) const;
    // Parts of a conversation in the same order, read through the conversation's index so
    // that a long one costs no more than a short one: its latest messages (at most limit);
    // the limit messages just before a message; the messages archived after the one with
    // the given row key (pk), wherever their time puts them.
    // One conversation's messages in their places: every reader below gives them oldest
    // first by place, as the chat screen shows them, and with the stanza's text (messageStr)
    // only for a received message filed without its sender's resource (the screen names the
    // sender from it); for the others it is empty, as a megabyte body would be read twice.
    QList<XmppArchivedMessage> lastMessages(const QString &bareJid, const QString &streamBareJid, int limit) const;
    QList<XmppArchivedMessage> messagesBefore(const QString &bareJid, const QString &streamBareJid,
                                              const XmppArchivedMessage &first, int limit) const;
    QList<XmppArchivedMessage> messagesArchivedAfter(const QString &bareJid, const QString &streamBareJid,
                                                     qint64 pk) const;

    // The time of the latest message filed for the account; nothing when none is.
    std::optional<qint64> latestTimestamp(const QString &streamBareJid) const;

    // Opens the file on the store's thread (it is made and brought up to date there) and calls
    // ready, when given, on this thread once that is done, whether or not the file could be
    // opened. Readers called from then on open their connection without waiting for the store's
    // thread; a reader called earlier waits for the opening.
    void whenOpen(std::function<void()> ready);

    void close();
    bool isOpen() const { return m_db != nullptr; }

signals:
    void changed();
    // A conversation's places were renumbered or a message moved (follows changed()):
    // places read before no longer compare with places read after.
    void reordered();

private:
    // One message of a burst, or the burst's checkpoint (when checkpointStream is set), or
    // the beginning of an archive run (runBegins).
    struct Item {
        XmppArchivedMessage message;
        Cursor after;
        QString checkpointStream;
        QString checkpointId;
        bool runBegins = false;
    };
    struct Outcome {
        bool committed = false;
        int filed = 0;
        bool renumbered = false;
        Filing lastFiling = Filing::Failed;
    };
    // The reading connection (made when first read; the file is opened by the writer first).
    SqliteConnection *db() const;
    // On the store's thread: its writing connection, opened and brought up to date at first use.
    SqliteConnection *writer();
    // Runs the job on the store's thread; the waiting form returns once it ran.
    void onWriter(std::function<void()> job) const;
    void waitForWriter(const std::function<void()> &job) const;
    // On the store's thread: files the items in one transaction and commits it.
    Outcome writeBurst(const QList<Item> &items);
    void announce(const Outcome &outcome);
    // The conversation's messages that the rest of the statement (conditions, order, limit)
    // with its values selects; with each one's stanza text, or only where the chat screen
    // names a sender from it.
    enum class Stanza { Whole, ToName };
    QList<XmppArchivedMessage> read(const QString &rest, const QString &bareJid, const QString &stream,
                                    const QVariantList &values, Stanza stanza) const;
    Filing writeMessage(SqliteConnection *c, const XmppArchivedMessage &message, std::optional<qint64> *after);
    // A filed copy of a message.
    struct FiledRow {
        qint64 pk = 0;
        qint64 place = 0;
        qint64 timestampMs = 0;
        QString stanzaId;
        bool outgoing = false;
        QString stanza;
        // Filed as this device sent it: the server puts the sender's address on every copy
        // it passes on, a stanza filed without one is as this device handed it to the stream.
        bool sentFromHere() const;
    };
    // The filed copy of the message (by its archive id, else by its filing key), when there is one.
    std::optional<FiledRow> filedRow(SqliteConnection *c, const XmppArchivedMessage &message);
    // An archive result whose message is filed already: the archive's order decides its place
    // (see fileMessage()); after is set to it. False when the store failed.
    bool placeAsArchived(SqliteConnection *c, const XmppArchivedMessage &message, const FiledRow &row,
                         std::optional<qint64> *after);
    // A row's place; nothing when it is not filed.
    static std::optional<qint64> placeOf(SqliteConnection *c, qint64 pk);
    // The last millisecond a stamp may stand for: a stamp in whole seconds says only the second.
    static qint64 lastOfStamp(qint64 timestampMs);
    // The place of the message a message of this time goes after: the latest of that time or
    // earlier (but the row exceptPk); nothing when it goes before all.
    static std::optional<qint64> timeAnchor(SqliteConnection *c, const XmppArchivedMessage &message,
                                            qint64 timestampMs, qint64 exceptPk = 0);
    // Moves a filed row right after the place anchor (before the first row when none) unless
    // nothing stands between them; false when the store failed.
    bool moveRightAfter(SqliteConnection *c, const XmppArchivedMessage &message, const FiledRow &row,
                        std::optional<qint64> anchor);
    // A free place right after after (by time when none), renumbering the conversation's
    // places when none is left between two neighbours; nothing when the store failed.
    std::optional<qint64> freePlace(SqliteConnection *c, const XmppArchivedMessage &message, qint64 timestampMs,
                                    std::optional<qint64> after);
    bool renumber(SqliteConnection *c, const QString &bareJid, const QString &stream);
    // Files of an earlier version: their rows get places (by time, as they were read) and
    // filing keys.
    void migrate(SqliteConnection *c);
    // After each commit: a log grown past its limit is written back into the file from a
    // worker's connection.
    static int logWritten(void *storage, sqlite3 *, const char *, int pages);
    mutable std::unique_ptr<SqliteConnection> m_db; // the reader, on the calling thread
    mutable QThread m_thread;
    mutable QObject *m_worker = nullptr; // lives on m_thread
    // Touched on the store's thread only.
    std::unique_ptr<SqliteConnection> m_writeDb;
    // Set on the store's thread once its connection has made the file ready for readers.
    std::atomic<bool> m_writerOpen{false};
    bool m_renumbered = false; // in the burst being written
    // A burst of the running archive run failed: its checkpoint stays where it is.
    bool m_runBroken = false;
    std::function<bool()> m_beforeCommit;
    QThreadPool m_checkpoints;
    std::atomic<int> m_checkpointRequests{0};
    // The open burst, on the calling thread.
    bool m_burst = false;
    QList<Item> m_pending;
}; 

} // namespace platform
