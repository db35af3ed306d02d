/*
 * Keeps one network status computed from several sources and announces its changes by signal. A
 * change of the forced or system status ends in statusMayHaveChanged(), which recomputes under
 * m_mutex and, if the result differs, queues deliver() on the object's thread. deliver() compares
 * the current status with the last one reported and emits only on a difference. m_forced, m_system
 * and m_status are guarded by the mutex, while m_notifying and m_reported rely on being used on
 * the main thread alone. loadSystemInformationAfterFirstFrame() has to run before the shared
 * instance is made, because the constructor is what reads the window.
 */
#include "platform/net/Reachability.h"

#include "platform/app/SharedInstance.h"
#include "platform/ui/FirstPaint.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcReachability, "anlan.net", QtInfoMsg)

std::optional<Reachability::Status> configuredStatus()
{
    // Trimmed and lowercased, so " WiFi " matches "wifi". Unset and blank values both mean no
    // configuration and give no warning.
    const QString value = qEnvironmentVariable("ANLAN_REACHABILITY").trimmed().toLower();
    if (value.isEmpty())
        return std::nullopt;
    if (value == u"wifi")
        return Reachability::ReachableViaWiFi;
    if (value == u"wwan")
        return Reachability::ReachableViaWWAN;
    if (value == u"none")
        return Reachability::NotReachable;
    // Not the same as std::nullopt: this fixes the status at Unknown and keeps the system backend
    // from being loaded.
    if (value == u"unknown")
        return Reachability::Unknown;
    qCWarning(lcReachability) << "ANLAN_REACHABILITY: unknown value" << value
                              << "(expected wifi, wwan, none or unknown); ignored";
    return std::nullopt;
}

// The window whose first frame the next shared instance waits for before it loads the
// system's information (main thread).
QPointer<QWidget> &systemInformationAfter()
{
    // A QPointer, so a window destroyed before the instance is made reads as null and the loading
    // is no longer postponed.
    static QPointer<QWidget> widget;
    return widget;
}

// Loads the platform's default network-information backend, or else any backend there is
// (Qt 6.4's default on Linux is NetworkManager only, which many machines do not run).
QNetworkInformation *loadSystemInformation()
{
    if (QNetworkInformation::instance())
        return QNetworkInformation::instance();
    if (QNetworkInformation::loadDefaultBackend())
        return QNetworkInformation::instance();
    const QStringList backends = QNetworkInformation::availableBackends();
    for (const QString &name : backends) {
        if (QNetworkInformation::loadBackendByName(name))
            return QNetworkInformation::instance();
    }
    return nullptr;
}
} // namespace

Reachability::Reachability() : m_configured(configuredStatus())
{
    // Without an application object there is no main thread to move to, so the system's
    // information is not attached and the status rests on configuration or the Wi-Fi default.
    if (auto *app = QCoreApplication::instance()) {
        // Queued calls to this object run in the thread it lives in, so a first use from a worker
        // thread still gets its reports on the main one.
        moveToThread(app->thread());
        // The exchange clears the window, so it postpones the loading for one instance only.
        if (QWidget *until = std::exchange(systemInformationAfter(), nullptr)) {
            FirstPaint::afterFirstFrame(until, [self = QPointer<Reachability>(this)] {
                if (self)
                    self->attachSystemInformation();
            });
        } else {
            // The system's information object belongs to the thread that loads it: the main one.
            QMetaObject::invokeMethod(this, &Reachability::attachSystemInformation,
                                      QThread::currentThread() == app->thread()
                                          ? Qt::DirectConnection
                                          : Qt::QueuedConnection);
        }
    }
    // When built on a worker thread, the queued attachSystemInformation() may already be running
    // on the main thread, hence the lock.
    QMutexLocker lock(&m_mutex);
    m_status = computeStatus();
}

Reachability &Reachability::sharedReachability()
{
    static SharedInstance<Reachability> instance(
        [] { return SharedInstance<Reachability>::adopt(new Reachability()); });
    return instance.get();
}

void Reachability::loadSystemInformationAfterFirstFrame(QWidget *window)
{
    systemInformationAfter() = window;
}

Reachability::Status Reachability::reachabilityForHost(const QString &hostName)
{
    Q_UNUSED(hostName);
    return sharedReachability().currentReachabilityStatus();
}

void Reachability::setForcedStatus(std::optional<Status> status)
{
    // Creates the shared instance if there is none yet. The inner scope releases the mutex before
    // statusMayHaveChanged() takes it again; QMutex is not recursive by default, so holding it
    // would deadlock.
    Reachability &self = sharedReachability();
    {
        QMutexLocker lock(&self.m_mutex);
        self.m_forced = status;
    }
    self.statusMayHaveChanged();
}

std::optional<Reachability::Status> Reachability::forcedStatus()
{
    Reachability &self = sharedReachability();
    QMutexLocker lock(&self.m_mutex);
    return self.m_forced;
}

Reachability::Status Reachability::statusFor(QNetworkInformation::Reachability reachability,
                                             QNetworkInformation::TransportMedium medium)
{
    using R = QNetworkInformation::Reachability;
    // Any degree of connection counts as reachable, even Local; the medium only picks the kind.
    // Site over Ethernet gives ReachableViaWiFi, Online over Cellular gives ReachableViaWWAN.
    switch (reachability) {
    case R::Disconnected:
        return NotReachable;
    case R::Local:
    case R::Site:
    case R::Online:
        return medium == QNetworkInformation::TransportMedium::Cellular ? ReachableViaWWAN
                                                                         : ReachableViaWiFi;
    case R::Unknown:
        break;
    }
    // The system cannot tell: the desktop is taken to be on a network, as with no backend.
    return ReachableViaWiFi;
}

Reachability::Status Reachability::currentReachabilityStatus() const
{
    QMutexLocker lock(&m_mutex);
    return m_status;
}

bool Reachability::startNotifier()
{
    m_notifying = true;
    // With nothing recorded as reported, the queued deliver() emits even if the status has not
    // changed since an earlier run. A stopNotifier() before it runs suppresses that report.
    m_reported.reset();
    QMetaObject::invokeMethod(this, &Reachability::deliver, Qt::QueuedConnection);
    return true;
}

void Reachability::stopNotifier()
{
    m_notifying = false;
}

bool Reachability::isNotifying() const
{
    return m_notifying;
}

void Reachability::attachSystemInformation()
{
    // A status set by ANLAN_REACHABILITY wins over the system's, whose backend (NetworkManager
    // over D-Bus, with a thread of its own) is then not loaded at all.
    if (m_configured)
        return;
    QNetworkInformation *info = loadSystemInformation();
    if (!info) {
        qCInfo(lcReachability) << "no network information backend; taking the network as Wi-Fi";
        return;
    }
    qCDebug(lcReachability) << "network information backend" << info->backendName();
    // Both signals are needed, since the status depends on both values: a move from Wi-Fi to
    // cellular can leave the reachability at Online.
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            &Reachability::systemInformationChanged);
    connect(info, &QNetworkInformation::transportMediumChanged, this,
            &Reachability::systemInformationChanged);
    // The signals tell only of later changes, so the present values are taken once here.
    systemInformationChanged();
}

void Reachability::systemInformationChanged()
{
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_system = statusFor(info->reachability(), info->transportMedium());
    }
    statusMayHaveChanged();
}

Reachability::Status Reachability::computeStatus() const
{
    // The first source that is set wins: forced NotReachable over configured ReachableViaWiFi
    // gives NotReachable, and clearing the forced one brings Wi-Fi back.
    if (m_forced)
        return *m_forced;
    if (m_configured)
        return *m_configured;
    return m_system.value_or(ReachableViaWiFi);
}

void Reachability::statusMayHaveChanged()
{
    {
        QMutexLocker lock(&m_mutex);
        // Computing, comparing and storing happen under one lock, so two threads changing sources
        // at once cannot leave an outdated status behind.
        const Status next = computeStatus();
        if (next == m_status)
            return;
        m_status = next;
    }
    // Reports always go through the main event loop, whichever thread changed the status.
    QMetaObject::invokeMethod(this, &Reachability::deliver, Qt::QueuedConnection);
}

void Reachability::deliver()
{
    if (!m_notifying)
        return;
    // Reads the status as it is now, not as it was when the call was queued. A drop and return
    // before this runs therefore produce no report.
    const Status status = currentReachabilityStatus();
    if (m_reported == status)
        return;
    // Recorded before the signal, so a slot that calls startNotifier() has its reset kept.
    m_reported = status;
    emit reachabilityChanged(status);
}

} // namespace platform
