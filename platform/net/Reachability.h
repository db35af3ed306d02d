#pragma once

#include <QMutex>
#include <QNetworkInformation>
#include <QObject>
#include <QString>
#include <optional>

class QWidget;

namespace platform {

// The network reachability monitor: one shared instance over QNetworkInformation.
//
// The status comes, first found first, from: a status fixed by setForcedStatus(); the
// ANLAN_REACHABILITY environment variable ("wifi", "wwan", "none" or "unknown"), read when
// the shared instance is created; the system's network information. Qt 6.4 often cannot
// tell Wi-Fi from other links, so a link over an unknown or wired medium counts as Wi-Fi,
// a cellular link as the mobile network, and no network information at all as Wi-Fi.
//
// The system's information is read through a backend plugin that costs about as much as
// drawing the first screen; an application can have it loaded after its first paint
// (loadSystemInformationAfterFirstFrame), with the configured status, or Wi-Fi, until then.
//
// While the notifier runs, reachabilityChanged() reports the status on the main thread:
// once right after startNotifier(), then at every change.
class Reachability : public QObject {
    Q_OBJECT
public:
    enum Status {
        Unknown = -1,
        NotReachable = 0,
        ReachableViaWWAN = 1,
        ReachableViaWiFi = 2,
    };
    Q_ENUM(Status)

    static Reachability &sharedReachability();

    // The next shared instance made loads the system's network information only after
    // `window`'s first frame (a window that never paints: never), not when it is made.
    // Main thread; to be called before that instance is made.
    static void loadSystemInformationAfterFirstFrame(QWidget *window);

    // The status for a host, answered at once from the monitored status. No lookup is
    // made: the answer says whether the network can be reached, as the phone's probe does.
    static Status reachabilityForHost(const QString &hostName);

    // Fixes the status (std::nullopt returns to configuration and the system); a change is
    // reported through reachabilityChanged() like any other. Callable from any thread.
    static void setForcedStatus(std::optional<Status> status);
    static std::optional<Status> forcedStatus();

    // How the system's network information maps onto a status.
    static Status statusFor(QNetworkInformation::Reachability reachability,
                            QNetworkInformation::TransportMedium medium);

    Status currentReachabilityStatus() const;

    // Main thread. startNotifier() answers true; the first report follows asynchronously.
    bool startNotifier();
    void stopNotifier();
    bool isNotifying() const;

signals:
    void reachabilityChanged(platform::Reachability::Status status);

private:
    Reachability();
    void attachSystemInformation();
    void systemInformationChanged();
    Status computeStatus() const; // m_mutex held
    void statusMayHaveChanged();
    void deliver();

    mutable QMutex m_mutex;
    std::optional<Status> m_forced;
    std::optional<Status> m_configured;
    std::optional<Status> m_system; // empty while no backend is loaded
    Status m_status = ReachableViaWiFi;
    bool m_notifying = false;               // main thread
    std::optional<Status> m_reported;       // main thread: last status reported
};

} // namespace platform
