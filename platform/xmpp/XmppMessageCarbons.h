#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppModule.h"

#include <QString>

namespace platform {

class XmppMessageArchiving;

// Copies of what the account's other devices send and receive: asked for at every session
// when the server says it offers them, and filed in the archive. Only copies that come from
// the account's own bare address are believed.
class XmppMessageCarbons : public XmppModule {
    Q_OBJECT
public:
    explicit XmppMessageCarbons(XmppMessageArchiving *archiving, QObject *parent = nullptr);

    // Whether the server agreed to send copies in this session.
    bool isEnabled() const { return m_enabled; }
    // The forwarded message that a copy carries, when the message is a copy the server made
    // for the account (sent from its bare address); a null element otherwise.
    static XmlElement forwardedCopy(const XmlElement &message, const QString &account);

    void xmppStreamDidAuthenticate(XmppStream *stream) override;
    bool xmppStreamDidReceiveIQ(XmppStream *stream, const XmlElement &iq) override;
    void xmppStreamDidReceiveMessage(XmppStream *stream, const XmlElement &message) override;
    void xmppStreamDidDisconnect(XmppStream *stream, const QString &error) override;

signals:
    void enabled();

private:
    XmppMessageArchiving *m_archiving;
    QString m_discoId;
    QString m_enableId;
    bool m_enabled = false;
};

} // namespace platform
