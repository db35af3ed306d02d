#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <deque>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

template <class T>
class SharedInstance;

// Receives every answer of the push kit: the request's method name ("bind", "list_tag",
// "set_tag", "del_tag") and the response map. A failed request (no reply, an error status
// or a body that is not a JSON object) answers with a non-zero "error_code" and an
// "error_msg".
class PushKitDelegate {
public:
    virtual ~PushKitDelegate() = default;
    virtual void onMethod(const QString &method, const QVariantMap &response) = 0;
};

// The push service's client kit. It talks HTTP to the push gateway of the configured host
// (see the devserver's PushGateway for the interface) and, once bound, collects the
// channel's notifications by long polling: one request is held by the gateway until
// something is published or its wait runs out, and the next one follows at once, so an
// idle kit sends a request every kPollWaitSeconds instead of waking every second, and a
// notification arrives as soon as it is published. A failed poll is tried again after the
// poll interval, doubled for each further failure (at most 32 times); a gateway that
// answers at once with nothing (it does not hold polls) is asked again after the interval.
// Each notification is reported through
// remoteNotificationReceived() on the main thread. Requests are sent one at a time in the
// order they were asked for, so a delete followed by a set reaches the gateway in that
// order. Main thread only.
//
// When the gateway answers that it does not know the channel (it lost its bindings), the
// kit binds again with the same device token, as a push service's client does, and then
// sets again the tags it had set; the delegate hears both answers ("bind" with the new
// ids, then "set_tag"), and polling goes on with the new channel.
class PushKit : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kErrorNetwork = "network error";
    static constexpr int kNetworkErrorCode = 10001;
    static constexpr int kNotBoundErrorCode = 10002;
    // The gateway's answer for a channel it does not know.
    static constexpr int kGatewayUnknownChannel = 30608;
    // How long the gateway may hold a poll.
    static constexpr int kPollWaitSeconds = 25;

    static PushKit &shared();

    // Where the gateway lives ("http://127.0.0.1:18089"); set before binding.
    static void setServerHost(const QString &host);
    static QString serverHost();
    // How soon a failed poll is tried again (1000 ms unless set).
    static void setPollInterval(int ms);

    static void registerChannel(const QVariantMap &launchOptions, const QString &apiKey,
                                int pushMode, bool isDebug);
    static void setDelegate(PushKitDelegate *delegate);
    // Records a payload the application handled (the kit's statistics); nothing is sent.
    static void handleNotification(const QVariantMap &payload);
    // The device token the platform gave; a bind needs one.
    static void registerDeviceToken(const QByteArray &token);
    static void bindChannel();
    static void listTags();
    static void setTag(const QStringList &tags);
    static void delTag(const QStringList &tags);

    // The platform's registration for remote notifications: answers this device's token
    // (kept under the application home, made once) through the block, asynchronously.
    static void registerForRemoteNotifications(std::function<void(const QByteArray &token)> block);
    // The platform's unregistration: the device hears no notification until it registers
    // again, and then not those published meanwhile.
    static void unregisterForRemoteNotifications();
    // A token made from now on is written to its file (synchronised to the disk) after the
    // window's first frame, not before it; the token is answered and used at once either
    // way, and the same token is answered until its file is written.
    static void saveDeviceTokenAfterFirstFrame(QWidget *window);

    // Read-only state, for the application and tests.
    static QString apiKey();
    static QString channelId();
    static QString userId();
    static QVariantList handledNotifications();
    static bool isPolling();

signals:
    void remoteNotificationReceived(const QVariantMap &payload);

private:
    PushKit();
    ~PushKit() override;
    friend struct std::default_delete<PushKit>;
    static SharedInstance<PushKit> &holder();

    struct Call {
        QString method;
        QString path;
        QVariantMap form;
    };
    void enqueue(const Call &call);
    void sendNext();
    void finish(const Call &call, QNetworkReply *reply);
    void answer(const QString &method, const QVariantMap &response);
    void startPolling();
    void stopPolling();
    void poll();
    void pollAfter(int ms);
    void pollFinished(QNetworkReply *reply, qint64 tookMs);
    void bindAgain();
    void noteTags(const Call &call, const QVariantMap &response);
    QNetworkAccessManager &manager();
    void saveDeviceToken(const QString &path, const QByteArray &token);

    QNetworkAccessManager *m_manager = nullptr;
    PushKitDelegate *m_delegate = nullptr;
    QString m_host;
    QString m_apiKey;
    QByteArray m_deviceToken;
    QByteArray m_unsavedToken;     // made this run, its file not written yet
    QPointer<QWidget> m_saveAfter; // the window whose first frame the token's file waits for
    QString m_channelId;
    QString m_userId;
    QVariantList m_handled;
    QStringList m_tags;       // what the gateway holds for this device, as set through the kit
    bool m_rebinding = false; // a bind of bindAgain() is queued or on its way
    std::deque<Call> m_queue;
    bool m_busy = false;
    int m_pollInterval = 1000;
    int m_failedPolls = 0;     // in a row
    bool m_unregistered = false; // no polling until registered again
    bool m_skipBacklog = false;  // the next poll takes what was published while unregistered
    bool m_polling = false;
    quint64 m_pollTimer = 0;   // the next poll, when it waits
    QPointer<QNetworkReply> m_pollReply;
};

} // namespace platform
