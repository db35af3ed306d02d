#include "platform/xmpp/XmppReconnect.h"

#include "platform/xmpp/XmppStream.h"

#include <QLoggingCategory>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcReconnect, "anlan.xmpp", QtInfoMsg)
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
    m_delayMs = kFirstDelayMs;
    stop();
}

void XmppReconnect::xmppStreamDidDisconnect(XmppStream *, const QString &error)
{
    // An empty error is a disconnection the application asked for.
    if (error.isEmpty()) {
        stop();
        return;
    }
    // Any failure is tried again, a session never made too (a server down at start, a
    // certificate not yet trusted, a password refused): the pauses grow, so a failure
    // that lasts costs an attempt a minute.
    if (!m_autoReconnect || m_timer)
        return;
    const int delay = m_delayMs;
    m_delayMs = qMin(m_delayMs * 2, kLongestDelayMs);
    qCInfo(lcReconnect) << "chat connection failed (" << error << "), next attempt in" << delay << "ms";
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
