#pragma once

#include "platform/xmpp/XmlElement.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {

class XmppStream;

// Which of the messages this account sent in an earlier session the server already has, read
// from the account's archive on the server (XEP-0313) before a new session sends them again.
// A session that ended before the server's answer (the application killed, the link gone
// with the answer in it) cannot be resumed by a new process, so without this every such
// message would reach the peer and both archives twice.
//
// For each address the messages went to, that conversation's archive is read a page at a
// time: from a while before the oldest of them was kept (the device's clock may be behind the
// server's), oldest first, up to kPagesFromTime pages; or, where a message's time is not known,
// from the newest end back, up to kPagesWithoutTime pages (what the server took just before
// the end is among its newest). Reading stops once every message to that address is found. A
// message found is one the server has (the account's own archive speaks for the account, and
// the message is the account's, by its id or its origin id). What is not found goes again, as
// without the check: nothing is dropped on a guess. A server without an archive answers with
// an error, and the check ends at once.
//
// A room keeps its own archive of what it passed on (the account's holds none of it): for
// messages to a room, that archive is read the same way (the question goes to the room's
// address), and a message found is one the room passed on from our seat in it (our
// nickname there), by its origin id or its id.
class XmppSentArchiveCheck {
public:
    static constexpr int kPageSize = 100;
    static constexpr int kPagesFromTime = 50;
    static constexpr int kPagesWithoutTime = 5;
    // How far before the oldest message's time the reading starts.
    static constexpr qint64 kClockMarginMs = 10 * 60 * 1000;

    struct Sought {
        QSet<QString> ids;
        qint64 sinceMs = 0; // when the oldest of them was kept (ms since 1970); 0: not known
    };

    // Starts reading for these messages, by the bare address they went to. False, with nothing
    // asked, when there is nothing to look for or the question could not be sent.
    bool start(XmppStream *stream, const QHash<QString, Sought> &byPeer);
    // Starts reading the room's own archive for these messages, sent from the seat of that
    // nickname. False, with nothing asked, as for start().
    bool startInRoom(XmppStream *stream, const QString &room, const QString &nickname, const Sought &sought);
    bool isRunning() const { return !m_iqId.isEmpty(); }
    // The answer to the running question: true when the iq was it. The check goes on to the
    // next page or address, or ends (isRunning() false).
    bool handleIQ(XmppStream *stream, const XmlElement &iq);
    // A result of the running question.
    void handleMessage(XmppStream *stream, const XmlElement &message);
    // The ids found so far.
    const QStringList &found() const { return m_found; }
    // The ids (its origin id, then its own) of the message a result of that query carries, when
    // the result comes from the account's own archive and the message is one the account
    // sent; nothing otherwise.
    static QStringList sentIds(const XmlElement &message, const QString &queryId, const QString &account);
    // The same for a result of the room's archive: the message the room passed on from the
    // seat of that nickname.
    static QStringList sentIdsInRoom(const XmlElement &message, const QString &queryId, const QString &room,
                                     const QString &nickname);
    // Gives the running question up (its answer, when it comes, is not recognised).
    void reset();

private:
    bool begin(XmppStream *stream, const QHash<QString, Sought> &byPeer, const QString &nickname);
    void ask(XmppStream *stream, const QString &from);
    void nextPeer(XmppStream *stream);
    bool byTime() const { return m_left.value(m_peer).sinceMs > 0; }

    QHash<QString, Sought> m_left; // what is not found yet, by address
    QString m_nickname;            // in a room's archive: our seat there; empty: the account's
    QString m_peer;                // the address being read
    int m_pages = 0;               // pages read for it
    QString m_iqId;
    QString m_queryId;
    QStringList m_found;
};

} // namespace platform
