/*
 * Looks up a host name on a separate thread while a timer limits the wait. The answer and the
 * timeout both end in finish(), where the first to arrive wins, so finished is emitted at most
 * once per object. A numeric address skips both thread and timer.
 */
#include "platform/xmpp/XmppHostLookup.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::mutex &resolverMutex()
{
    static std::mutex mutex;
    return mutex;
}

XmppHostLookup::Resolver &testResolver()
{
    static XmppHostLookup::Resolver resolver;
    return resolver;
}

QString systemResolve(const QString &host)
{
    // Blocks until the system answers. Only the first address is used, and an empty result stands
    // for failure.
    const QList<QHostAddress> addresses = QHostInfo::fromName(host).addresses();
    return addresses.isEmpty() ? QString() : addresses.first().toString();
}

} // namespace

XmppHostLookup::XmppHostLookup(QString host, int limitMs, QObject *parent)
    : QObject(parent), m_host(std::move(host)), m_limitMs(limitMs)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        finish(QString(), QStringLiteral("no address for %1 within %2 ms").arg(m_host).arg(m_limitMs));
    });
}

void XmppHostLookup::setResolverForTests(Resolver resolver)
{
    std::lock_guard lock(resolverMutex());
    testResolver() = std::move(resolver);
}

void XmppHostLookup::start()
{
    QPointer<XmppHostLookup> self(this);
    if (QHostAddress numeric; numeric.setAddress(m_host)) {
        // Queued so that finished is not emitted from inside start(), just as with a real lookup.
        QMetaObject::invokeMethod(
            this, [this] { finish(m_host, QString()); }, Qt::QueuedConnection);
        return;
    }
    Resolver resolver;
    {
        // The resolver is copied under the lock and called outside it, so a slow lookup does not
        // hold up setResolverForTests().
        std::lock_guard lock(resolverMutex());
        resolver = testResolver();
    }
    if (!resolver)
        resolver = &systemResolve;
    m_limit.start(m_limitMs);
    // A thread of its own, not a pool's: a resolver that never answers holds it for good,
    // and would hold a pool's thread from everyone else's work.
    std::thread([resolver = std::move(resolver), host = m_host, self] {
        const QString address = resolver(host);
        QCoreApplication *home = QCoreApplication::instance();
        if (!home)
            return;
        // Posted to the application object because this lookup may be gone by the time the
        // resolver returns; self is tested when the call runs on the application's thread.
        QMetaObject::invokeMethod(
            home,
            [self, address, host] {
                if (self)
                    self->finish(address, address.isEmpty() ? QStringLiteral("no address for %1").arg(host)
                                                            : QString());
            },
            Qt::QueuedConnection);
    }).detach();
}

void XmppHostLookup::finish(const QString &address, const QString &error)
{
    // An answer arriving after the timeout stops here.
    if (m_done)
        return;
    m_done = true;
    m_limit.stop();
    emit finished(address, error);
}

} // namespace platform
