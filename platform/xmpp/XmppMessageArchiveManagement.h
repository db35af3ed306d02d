#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppModule.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

class XmppMessageArchiving;

// Catching up from the server's message archive: at every session (a resumed one too),
// when the server says it keeps one for the account, the archive is read page by page,
// oldest first, and each result is filed once in the local archive, in the archive's order.
// So what arrived while the application was not running, or went to another device of the
// account, is here after a restart. Without such an archive nothing is asked.
//
// Where to read from is a checkpoint kept in the local archive: the archive's id of the
// last result of the last page filed, written in the same commit as that page's last
// messages, and only while every earlier commit of the run was kept (a failed one drops the
// connection, and the next session asks for that page again).
// A session goes on after it, whatever ended the last one (a drop between two pages, a
// resumption, a restart): no page is skipped, and only pages not filed yet are read. With
// no checkpoint yet, or one the server no longer knows, it reads from the time
// setCatchUpFrom() gives.
class XmppMessageArchiveManagement : public XmppModule {
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;

    explicit XmppMessageArchiveManagement(XmppMessageArchiving *archiving, QObject *parent = nullptr);

    // The time (ms since 1970) from which to read at a session that has no checkpoint to go
    // on from; nothing: do not read at all.
    void setCatchUpFrom(std::function<std::optional<qint64>()> from) { m_from = std::move(from); }
    bool isCatchingUp() const { return !m_queryId.isEmpty(); }
    // The forwarded message that a result of the query carries, when the message is such a
    // result: of that query, from the account's own archive (its bare address, or no
    // sender), with the archive's id for it. A null element otherwise.
    static XmlElement forwardedResult(const XmlElement &message, const QString &queryId, const QString &account,
                                      QString *archiveId = nullptr);

    // A question to the account's archive: the form's fields (besides its type), at most `max`
    // results, after or before the archive id given (nothing with Before: the newest page).
    enum class Page { After, Before };
    static XmlElement query(const QString &iqId, const QString &queryId, const QList<QPair<QString, QString>> &fields,
                            int max, Page page, const QString &from);
    // What the answer to such a question says: whether it was answered (not an error), whether
    // the archive has nothing beyond this page, and the page's first and last archive ids.
    struct Fin {
        bool answered = false;
        bool complete = false;
        QString first;
        QString last;
    };
    static Fin fin(const XmlElement &iq);

    void xmppStreamDidAuthenticate(XmppStream *stream) override;
    bool xmppStreamDidReceiveIQ(XmppStream *stream, const XmlElement &iq) override;
    void xmppStreamDidReceiveMessage(XmppStream *stream, const XmlElement &message) override;
    void xmppStreamDidDisconnect(XmppStream *stream, const QString &error) override;

signals:
    // Every page was read and handed to the archive, whose thread commits the last one
    // (XmppMessageArchivingStorage::flush() waits for that).
    void caughtUp();

private:
    // Asks for the page after the archive id (from the start time when empty).
    void ask(XmppStream *stream, const QString &after);
    // Reads from the checkpoint, or from the start time when there is none.
    void begin(XmppStream *stream);

    XmppMessageArchiving *m_archiving;
    std::function<std::optional<qint64>()> m_from;
    qint64 m_startMs = 0;
    bool m_fromCheckpoint = false; // the running query goes on from the checkpoint
    QString m_discoId;
    QString m_iqId;
    QString m_queryId;
    bool m_failed = false;
};

} // namespace platform
