#include "platform/xmpp/XmppReconnect.h"

#include "platform/xmpp/XmppStream.h"

namespace platform {

namespace {
constexpr int kFirstDelayMs = 1000;
constexpr int kLongestDelayMs = 60000;
} // namespace

XmppReconnect::~XmppReconnect() { stop(); }

void XmppReconnect::stop()
{
    if (Scheduler *scheduler = Scheduler::instanceIfMade(); scheduler && m_timer)
        scheduler->cancel(m_timer);
    m_timer = 0;
}

void XmppReconnect::xmppStreamDidAuthenticate(XmppStream *)
{
    m_hadSession = true;
    m_delayMs = kFirstDelayMs;
    stop();
}

void XmppReconnect::xmppStreamDidDisconnect(XmppStream *, const QString &error)
{
    // An empty error is a disconnection the application asked for.
    if (error.isEmpty()) {
        m_hadSession = false;
        stop();
        return;
    }
    if (!m_autoReconnect || !m_hadSession || m_timer)
        return;
    const int delay = m_delayMs;
    m_delayMs = qMin(m_delayMs * 2, kLongestDelayMs);
    m_timer = Scheduler::instance().after(delay, this, [this] {
        m_timer = 0;
        attempt();
    });
}

void XmppReconnect::attempt()
{
    XmppStream *stream = xmppStream();
    if (!stream || !stream->isDisconnected())
        return;
    ++m_attempts;
    if (!stream->connectWithTimeout())
        xmppStreamDidDisconnect(stream, QStringLiteral("reconnect could not start"));
}

} // namespace platform
