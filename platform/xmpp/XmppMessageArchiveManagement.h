#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppModule.h"

#include <QString>
#include <functional>
#include <optional>

namespace platform {

class XmppMessageArchiving;

// Catching up from the server's message archive: at every session, when the server says it
// keeps one for the account, the messages it archived from a given time on are read page by
// page, oldest first, and filed (each once) in the local archive. So what arrived while the
// application was not running, or went to another device of the account, is here after a
// restart. Without such an archive nothing is asked.
class XmppMessageArchiveManagement : public XmppModule {
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;

    explicit XmppMessageArchiveManagement(XmppMessageArchiving *archiving, QObject *parent = nullptr);

    // The time (ms since 1970) from which to read at the next session; nothing: do not read.
    void setCatchUpFrom(std::function<std::optional<qint64>()> from) { m_from = std::move(from); }
    bool isCatchingUp() const { return !m_queryId.isEmpty(); }
    // The forwarded message that a result of the query carries, when the message is such a
    // result: of that query, from the account's own archive (its bare address, or no
    // sender). A null element otherwise.
    static XmlElement forwardedResult(const XmlElement &message, const QString &queryId, const QString &account);

    void xmppStreamDidAuthenticate(XmppStream *stream) override;
    bool xmppStreamDidReceiveIQ(XmppStream *stream, const XmlElement &iq) override;
    void xmppStreamDidReceiveMessage(XmppStream *stream, const XmlElement &message) override;
    void xmppStreamDidDisconnect(XmppStream *stream, const QString &error) override;

signals:
    // Every page was read and filed.
    void caughtUp();

private:
    void ask(XmppStream *stream, const QString &after);

    XmppMessageArchiving *m_archiving;
    std::function<std::optional<qint64>()> m_from;
    qint64 m_startMs = 0;
    QString m_discoId;
    QString m_iqId;
    QString m_queryId;
    bool m_failed = false;
};

} // namespace platform
