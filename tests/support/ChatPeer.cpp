/*
 * Plays a scripted chat client on one XMPP stream. The constructor points the stream at the server
 * and registers the peer as its delegate; login() opens the connection, and the callbacks carry
 * the handshake on: connected leads to the password, authenticated to presence. Stanzas that
 * arrive are appended to lists, which a test reads afterwards.
 */
#include "support/ChatPeer.h"

#include "support/ChatServer.h"
#include "support/Wait.h"

#include "platform/xmpp/XmppJID.h"

namespace testsupport {

ChatPeer::ChatPeer(const ChatServer &server, const QString &user, const QString &pw)
    : password(pw)
{
    stream.setHostName(server.host());
    stream.setHostPort(server.port());
    stream.setMyJID(platform::XmppJID::jidWithUser(user, server.domain()));
    if (!server.certificateFile().isEmpty())
        stream.setTrustedCertificateFile(server.certificateFile());
    stream.addDelegate(this);
}

// The stream is a member, so it is still alive here and must let go of the peer before both are
// destroyed.
ChatPeer::~ChatPeer() { stream.removeDelegate(this); }

void ChatPeer::xmppStreamDidConnect(platform::XmppStream *s) { s->authenticateWithPassword(password); }

void ChatPeer::xmppStreamDidAuthenticate(platform::XmppStream *s)
{
    s->sendElement(platform::XmlElement("presence"));
}

void ChatPeer::xmppStreamDidReceiveMessage(platform::XmppStream *, const platform::XmlElement &m)
{
    messages << m;
}

void ChatPeer::xmppStreamDidReceivePresence(platform::XmppStream *, const platform::XmlElement &p)
{
    presences << p;
}

bool ChatPeer::xmppStreamDidReceiveIQ(platform::XmppStream *, const platform::XmlElement &iq)
{
    iqs << iq;
    return false;
}

bool ChatPeer::login()
{
    // If connecting fails at once, the wait is skipped.
    return stream.connectWithTimeout() && waitFor([&] { return stream.isAuthenticated(); }, waitLimitMs() * 3);
}

void ChatPeer::say(const QString &to, const QString &text, const QString &type)
{
    platform::XmlElement m("message");
    m.setAttribute("to", to);
    m.setAttribute("type", type);
    platform::XmlElement body("body");
    body.setText(text);
    m.addChild(body);
    stream.sendElement(m);
}

} // namespace testsupport
