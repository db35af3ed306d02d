#pragma once

#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include <QList>

// Records what a stream sends (messages and presences), for checking the stanzas a screen
// hands to the application's chat stream.
struct SentStanzas : platform::XmppStreamDelegate {
    explicit SentStanzas(platform::XmppStream *s) : stream(s) { stream->addDelegate(this); }
    ~SentStanzas() override { stream->removeDelegate(this); }
    void xmppStreamDidSendMessage(platform::XmppStream *, const platform::XmlElement &m) override { messages << m; }
    void xmppStreamDidSendPresence(platform::XmppStream *, const platform::XmlElement &p) override { presences << p; }

    platform::XmppStream *stream;
    QList<platform::XmlElement> messages;
    QList<platform::XmlElement> presences;
};
