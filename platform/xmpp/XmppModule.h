#pragma once

#include "platform/xmpp/XmppStreamDelegate.h"

#include <QObject>
#include <QPointer>

namespace platform {

class XmppStream;

// A module of the chat stack: it listens to one stream once activated on it.
class XmppModule : public QObject, public XmppStreamDelegate {
    Q_OBJECT
public:
    explicit XmppModule(QObject *parent = nullptr) : QObject(parent) {}
    ~XmppModule() override { deactivate(); }

    // False when already active on a stream.
    bool activate(XmppStream *stream);
    void deactivate();
    XmppStream *xmppStream() const { return m_stream.data(); }

protected:
    virtual void didActivate() {}
    virtual void willDeactivate() {}

private:
    QPointer<XmppStream> m_stream;
};

} // namespace platform
