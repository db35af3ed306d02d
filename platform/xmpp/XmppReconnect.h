#pragma once

#include "platform/app/Scheduler.h"
#include "platform/xmpp/XmppModule.h"

namespace platform {

// Reconnects the stream after a failure of any kind (not after disconnect()): first after 1 s,
// then 2, 4 ... up to 60 s between attempts, back to 1 s after the next authentication. Each
// failure is logged with its reason. Timing goes through the Scheduler.
class XmppReconnect : public XmppModule {
    Q_OBJECT
public:
    explicit XmppReconnect(QObject *parent = nullptr) : XmppModule(parent) {}
    ~XmppReconnect() override;

    bool autoReconnect() const { return m_autoReconnect; }
    void setAutoReconnect(bool on) { m_autoReconnect = on; }
    // Stops a pending attempt.
    void stop();
    int nextDelayMs() const { return m_delayMs; }
    int attempts() const { return m_attempts; }

    void xmppStreamDidAuthenticate(XmppStream *) override;
    void xmppStreamDidDisconnect(XmppStream *, const QString &error) override;

protected:
    void willDeactivate() override { stop(); }

private:
    void attempt();
    bool m_autoReconnect = true;
    int m_delayMs = 1000;
    int m_attempts = 0;
    Scheduler::TimerId m_timer = 0;
};

} // namespace platform
