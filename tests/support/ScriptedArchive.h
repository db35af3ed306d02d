#pragma once

#include "support/RecordTlsServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace testsupport {

// An account's message archive on a RecordTlsServer: answers the account's question for its
// features (the archive and stable ids) and its questions to the archive (urn:xmpp:mam:2) from
// a list of messages, in pages of pageSize after the archive id asked for (from the first
// without one, whatever time is asked from); the i-th message's archive id is "a<i>". As fast
// as the client asks: no disk, no store, each page written in one piece.
//
//   ScriptedArchive archive("bob@anlan.local", messages, 50);
//   server.setIqAnswer(archive.answer());
class ScriptedArchive {
public:
    // messages: each the <message/> as the archive forwards it (the client namespace given).
    ScriptedArchive(QString account, QList<QByteArray> messages, int pageSize);

    // The i-th of n chat messages from `from` to the account, "m<i>" its id and its body,
    // stamped within the quarter hour before nowMs in order; with its stamp (a <delay/>).
    static QByteArray chatMessage(const QString &from, const QString &account, int i, int n, qint64 nowMs);

    // Writes each page in two pieces, its first `results` results and then the rest with the
    // page's end; between them `between(query)` runs on the server's thread (query: the
    // archive's questions answered before this one, from 0), and may wait.
    void setSplit(int results, std::function<void(int query)> between);
    // The archive's questions answered so far.
    int queries() const { return m_queries; }

    RecordTlsServer::IqAnswer answer();

private:
    void answerIq(const QByteArray &text, const RecordTlsServer::Write &write);

    QString m_account;
    QList<QByteArray> m_messages;
    int m_pageSize;
    int m_split = 0;
    std::function<void(int)> m_between;
    std::atomic<int> m_queries{0};
};

} // namespace testsupport
