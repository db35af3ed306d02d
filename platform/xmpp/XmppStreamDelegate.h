#pragma once

#include "platform/xmpp/XmlElement.h"

#include <QString>

namespace platform {

class XmppStream;

// The condition of a stanza the server will never take for its size.
inline const QString kStanzaTooBig = QStringLiteral("stanza-too-big");

// What the stream tells its delegates (the application's services and the stack's own
// modules). Every call comes on the main thread, from the event loop, never from inside
// the network library. Each method does nothing unless overridden.
class XmppStreamDelegate {
public:
    virtual ~XmppStreamDelegate() = default;
    virtual void xmppStreamWillConnect(XmppStream *) {}
    // The connection to the server is open; authentication follows.
    virtual void xmppStreamDidConnect(XmppStream *) {}
    virtual void xmppStreamDidAuthenticate(XmppStream *) {}
    virtual void xmppStreamDidNotAuthenticate(XmppStream *, const QString &) {}
    virtual void xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &) {}
    virtual void xmppStreamDidReceivePresence(XmppStream *, const XmlElement &) {}
    // Answers true when the delegate handled the query; a get or set that nobody handles
    // is answered with an error.
    virtual bool xmppStreamDidReceiveIQ(XmppStream *, const XmlElement &) { return false; }
    virtual void xmppStreamDidSendMessage(XmppStream *, const XmlElement &) {}
    virtual void xmppStreamDidSendPresence(XmppStream *, const XmlElement &) {}
    // Stanzas were delivered and the stream is about to write (what it writes may acknowledge
    // them to the server) or to go back to the event loop: what a delegate keeps of them must
    // be on disk when this returns, or the delegate holds the stream's writes
    // (XmppStream::holdWrites) until it is and then releases them. One that cannot keep them
    // calls dropWithoutAcknowledging() (before releasing its hold).
    virtual void xmppStreamWillAcknowledge(XmppStream *) {}
    // The server will never take the stanza of that id for its size ("stanza-too-big"): it
    // closed the stream over it saying so, or ended the session while it went (see
    // XmppStream::noteCutWhileWriting). The stream does not send it again. Told before the
    // drop, or before the new session is announced.
    virtual void xmppStreamDidRefuseStanza(XmppStream *, const QString & /*id*/, const QString & /*condition*/) {}
    // error is empty for a disconnection that was asked for.
    virtual void xmppStreamDidDisconnect(XmppStream *, const QString &) {}
};

} // namespace platform
