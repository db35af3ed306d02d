#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include <QList>
#include <QString>

namespace testsupport {

class ChatServer;

// A second chat client (another staff member) on a bare stream against a test's chat server:
// logs in, announces presence, records what it receives and says what a test asks.
//
//   ChatPeer peer(server, "peer", "pw2");
//   ASSERT_TRUE(peer.login());
//   peer.say("teacher@anlan.local", "放学后开会");
struct ChatPeer : platform::XmppStreamDelegate {
    platform::XmppStream stream;
    QString password;
    QList<platform::XmlElement> messages;
    QList<platform::XmlElement> presences;
    QList<platform::XmlElement> iqs;

    ChatPeer(const ChatServer &server, const QString &user, const QString &pw);
    ~ChatPeer() override;

    void xmppStreamDidConnect(platform::XmppStream *s) override;
    void xmppStreamDidAuthenticate(platform::XmppStream *s) override;
    void xmppStreamDidReceiveMessage(platform::XmppStream *, const platform::XmlElement &m) override;
    void xmppStreamDidReceivePresence(platform::XmppStream *, const platform::XmlElement &p) override;
    bool xmppStreamDidReceiveIQ(platform::XmppStream *, const platform::XmlElement &iq) override;

    // Connects and waits (three times the test-wide limit) until authenticated.
    bool login();
    void say(const QString &to, const QString &text, const QString &type = QStringLiteral("chat"));
};

} // namespace testsupport
