/*
 * Plays the archive's side of a paged history fetch, turning each IQ text it is handed into XML
 * written back through the server's callback. The account's feature question gets a fixed reply,
 * while an archive question is answered with a slice of the message list chosen from the id the
 * client last saw. The only things that change are the question counter and the split set by
 * setSplit(), so the same question gets the same slice each time.
 */
#include "support/ScriptedArchive.h"

#include "platform/xmpp/XmlElement.h"

#include <QDateTime>
#include <utility>

namespace testsupport {

namespace {
const QString kMam = QStringLiteral("urn:xmpp:mam:2");
const QString kDiscoInfo = QStringLiteral("http://jabber.org/protocol/disco#info");
const QString kResultSet = QStringLiteral("http://jabber.org/protocol/rsm");
} // namespace

ScriptedArchive::ScriptedArchive(QString account, QList<QByteArray> messages, int pageSize)
    : m_account(std::move(account)), m_messages(std::move(messages)), m_pageSize(pageSize)
{
}

QByteArray ScriptedArchive::chatMessage(const QString &from, const QString &account, int i, int n, qint64 nowMs)
{
    // Spreads the messages evenly from fifteen minutes before now to more than one minute before
    // it: with n = 4, message 0 is 15 minutes old and message 3 is 4.5 minutes old. qMax keeps n =
    // 0 from dividing by zero.
    const qint64 sent = nowMs - 15 * 60 * 1000 + qint64(i) * 14 * 60 * 1000 / qMax(n, 1);
    const QString stamp = QDateTime::fromMSecsSinceEpoch(sent / 1000 * 1000, Qt::UTC).toString(Qt::ISODate);
    return QStringLiteral("<delay xmlns='urn:xmpp:delay' stamp='%4'/>"
                          "<message xmlns='jabber:client' from='%1/phone' to='%2' type='chat' id='m%3'>"
                          "<body>m%3</body></message>")
        .arg(from, account, QString::number(i), stamp)
        .toUtf8();
}

void ScriptedArchive::setSplit(int results, std::function<void(int query)> between)
{
    // Set without a lock and read while a question is answered, so call this before the client
    // starts asking.
    m_split = results;
    m_between = std::move(between);
}

RecordTlsServer::IqAnswer ScriptedArchive::answer()
{
    // The callback holds a bare pointer to this archive, which must therefore outlive the server's
    // use of it.
    return [this](const QByteArray &iq, const RecordTlsServer::Write &write) { answerIq(iq, write); };
}

void ScriptedArchive::answerIq(const QByteArray &text, const RecordTlsServer::Write &write)
{
    const std::optional<platform::XmlElement> iq = platform::XmlElement::parse(QString::fromUtf8(text));
    if (!iq)
        return;
    const QString id = iq->attribute(QStringLiteral("id"));
    if (!iq->child(QStringLiteral("query"), kDiscoInfo).isNull()) {
        write(QStringLiteral("<iq type='result' id='%1' from='%2'><query xmlns='%3'><identity category='account' "
                             "type='registered'/><feature var='%4'/><feature var='urn:xmpp:sid:0'/></query></iq>")
                  .arg(id, m_account, kDiscoInfo, kMam)
                  .toUtf8());
        return;
    }
    const platform::XmlElement query = iq->child(QStringLiteral("query"), kMam);
    if (query.isNull())
        return;
    const int asked = m_queries;
    const QString after = query.child(QStringLiteral("set"), kResultSet).childText(QStringLiteral("after"));
    // The id's leading "a" is dropped and the next index taken: after "a49" the page starts at 50,
    // and with a page size of 50 and 120 messages it ends before 100. An id past the end gives an
    // empty page marked complete.
    const int from = after.isEmpty() ? 0 : after.mid(1).toInt() + 1;
    const int to = qMin(int(m_messages.size()), from + m_pageSize);
    const QString queryId = query.attribute(QStringLiteral("queryid"));
    QByteArray piece;
    for (int i = from; i < to; ++i) {
        // A page with no more than m_split results never gets here, so it goes out whole and
        // m_between is not called.
        if (m_between && i == from + m_split) {
            write(std::exchange(piece, {}));
            m_between(asked);
        }
        // The message is appended as bytes, not passed through arg(), so a percent sign in its
        // text stays as it is.
        piece += QStringLiteral("<message to='%1/desk'><result xmlns='%2' queryid='%3' id='a%4'>"
                                "<forwarded xmlns='urn:xmpp:forward:0'>")
                     .arg(m_account, kMam, queryId, QString::number(i))
                     .toUtf8() +
                 m_messages.at(i) + "</forwarded></result></message>";
    }
    const QString set = to > from ? QStringLiteral("<first>a%1</first><last>a%2</last>").arg(from).arg(to - 1)
                                  : QString();
    piece += QStringLiteral("<iq type='result' id='%1'><fin xmlns='%2' complete='%3'><set xmlns='%4'>%5"
                            "<count>%6</count></set></fin></iq>")
                 .arg(id, kMam, to >= m_messages.size() ? QStringLiteral("true") : QStringLiteral("false"), kResultSet,
                      set, QString::number(m_messages.size()))
                 .toUtf8();
    // Counted before the write, so whoever has received the page's end already finds it in
    // queries().
    ++m_queries;
    write(piece);
}

} // namespace testsupport
