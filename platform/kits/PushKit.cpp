/*
 * Keeps a device bound to a push gateway over HTTP, manages its tags and passes on incoming
 * notifications. Public calls act on one shared kit: bind and tag calls enter a queue, sendNext()
 * posts them, and finish() reads the reply, updates the channel and informs the delegate. A
 * successful bind starts a separate chain of long polls, where a finished poll leads to the next,
 * at once or through a timer. Host, API key and device token must be set before bindChannel(). An
 * unknown-channel answer on either path leads to bindAgain(), which gets a new channel.
 */
#include "platform/kits/PushKit.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstance.h"
#include "platform/kits/KitTimeout.h"
#include "platform/ui/FirstPaint.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcPush, "anlan.push", QtWarningMsg)

namespace platform {

namespace {
// Keys and values are percent-encoded before they enter the query, because QUrlQuery leaves a '+'
// as it is and a form reader takes that for a space. A tag "a+b&c" goes out as "a%2Bb%26c".
QByteArray formBody(const QVariantMap &form)
{
    QUrlQuery q;
    for (auto it = form.begin(); it != form.end(); ++it)
        q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                       QString::fromLatin1(QUrl::toPercentEncoding(it.value().toString())));
    return q.query(QUrl::FullyEncoded).toUtf8();
}

QVariantMap failure(const QString &message)
{
    return {{"error_code", PushKit::kNetworkErrorCode}, {"error_msg", message}};
}
} // namespace

SharedInstance<PushKit> &PushKit::holder()
{
    static SharedInstance<PushKit> instance([] { return SharedInstance<PushKit>::adopt(new PushKit()); });
    return instance;
}

PushKit &PushKit::shared() { return holder().get(); }

PushKit::PushKit() = default;

PushKit::~PushKit()
{
    if (m_pollTimer)
        if (Scheduler *scheduler = Scheduler::instanceIfMade())
            scheduler->cancel(m_pollTimer);
    // The poll in flight goes with its manager.
    delete m_manager;
}

QNetworkAccessManager &PushKit::manager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager;
        m_manager->setProxy(QNetworkProxy::NoProxy);
        m_manager->setCookieJar(nullptr);
    }
    return *m_manager;
}

void PushKit::setServerHost(const QString &host)
{
    QString h = host;
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    shared().m_host = h;
}

QString PushKit::serverHost() { return shared().m_host; }
// The 10 ms floor keeps the retry delay above zero; doubling zero would still give zero and failed
// polls would spin.
void PushKit::setPollInterval(int ms) { shared().m_pollInterval = qMax(10, ms); }

void PushKit::registerChannel(const QVariantMap &launchOptions, const QString &apiKey, int, bool)
{
    PushKit &kit = shared();
    kit.m_apiKey = apiKey;
    Q_UNUSED(launchOptions);
}

void PushKit::setDelegate(PushKitDelegate *delegate)
{
    // Letting go of a delegate makes no kit: it may be said while the kit is already gone.
    if (!delegate) {
        if (PushKit *kit = holder().peek())
            kit->m_delegate = nullptr;
        return;
    }
    shared().m_delegate = delegate;
}

void PushKit::handleNotification(const QVariantMap &payload)
{
    shared().m_handled.append(payload);
}

void PushKit::registerDeviceToken(const QByteArray &token) { shared().m_deviceToken = token; }

void PushKit::bindChannel()
{
    // The key and token are copied into the call now, so a change made while the bind waits in the
    // queue does not reach it.
    PushKit &kit = shared();
    kit.enqueue({QStringLiteral("bind"), QStringLiteral("/rest/bind"),
                 {{"apikey", kit.m_apiKey},
                  {"device_token", QString::fromLatin1(kit.m_deviceToken.toHex())},
                  {"device_type", "4"}}});
}

void PushKit::bindAgain()
{
    // A poll and a queued call can both learn that the channel is gone; the flag lets the first
    // one bind and the second do nothing until that bind is answered.
    if (m_rebinding)
        return;
    qCInfo(lcPush) << "the gateway does not know channel" << m_channelId << "- binding again";
    m_rebinding = true;
    // With the channel cleared, calls already queued ahead of the new bind are answered with
    // kNotBoundErrorCode by sendNext() instead of going out under the old id.
    m_channelId.clear();
    stopPolling();
    bindChannel();
}

void PushKit::noteTags(const Call &call, const QVariantMap &response)
{
    // Only what the gateway accepted is remembered, since finish() sends this list again after a
    // rebind. With "a,b" held, set_tag "b,c" gives a, b, c and del_tag "a" then leaves b, c;
    // list_tag carries no tags and changes nothing.
    if (response.value("error_code").toInt() != 0)
        return;
    const QStringList tags = call.form.value(QStringLiteral("tags")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &tag : tags) {
        if (call.method == QLatin1String("set_tag") && !m_tags.contains(tag))
            m_tags.append(tag);
        else if (call.method == QLatin1String("del_tag"))
            m_tags.removeAll(tag);
    }
}

void PushKit::listTags()
{
    shared().enqueue({QStringLiteral("list_tag"), QStringLiteral("/rest/tag/list"), {}});
}

void PushKit::setTag(const QStringList &tags)
{
    shared().enqueue({QStringLiteral("set_tag"), QStringLiteral("/rest/tag/set"),
                      {{"tags", tags.join(QLatin1Char(','))}}});
}

void PushKit::delTag(const QStringList &tags)
{
    shared().enqueue({QStringLiteral("del_tag"), QStringLiteral("/rest/tag/del"),
                      {{"tags", tags.join(QLatin1Char(','))}}});
}

void PushKit::registerForRemoteNotifications(std::function<void(const QByteArray &)> block)
{
    PushKit &kit = shared();
    // Coming back after an unregistration marks the backlog to be dropped by the first poll.
    // Polling itself does not resume here but when a bind succeeds.
    if (kit.m_unregistered) {
        kit.m_unregistered = false;
        kit.m_skipBacklog = true;
    }
    const QString path = QDir(ApplicationHome::library()).filePath(QStringLiteral("push_device_token"));
    QByteArray token;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        token = QByteArray::fromHex(file.readAll().trimmed());
    // The file holds the token as hex. A missing file, or one that does not decode to 32 bytes,
    // counts as no token; a token of this run still waiting for its file is then used before a new
    // one is made.
    if (token.size() != 32 && kit.m_unsavedToken.size() == 32)
        token = kit.m_unsavedToken;
    if (token.size() != 32) {
        token.resize(32);
        for (char &c : token)
            c = char(QRandomGenerator::global()->bounded(256));
        kit.m_unsavedToken = token;
        auto save = [kit = QPointer<PushKit>(&kit), path, token] {
            if (kit)
                kit->saveDeviceToken(path, token);
        };
        if (QWidget *window = kit.m_saveAfter)
            FirstPaint::afterFirstFrame(window, save);
        else
            save();
    }
    // The block runs from the event loop even when the token was at hand, so callers meet one
    // order of events; it is dropped if the kit goes first.
    QTimer::singleShot(0, &kit, [block, token] {
        if (block)
            block(token);
    });
}

void PushKit::unregisterForRemoteNotifications()
{
    PushKit &kit = shared();
    kit.m_unregistered = true;
    kit.stopPolling();
}

void PushKit::saveDeviceTokenAfterFirstFrame(QWidget *window) { shared().m_saveAfter = window; }

void PushKit::saveDeviceToken(const QString &path, const QByteArray &token)
{
    if (m_unsavedToken != token)
        return;
    m_unsavedToken.clear();
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile replaces the old file only on commit(), so an interrupted write does not leave
    // half a token.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(token.toHex());
        out.commit();
    }
}

QString PushKit::apiKey() { return shared().m_apiKey; }
QString PushKit::channelId() { return shared().m_channelId; }
QString PushKit::userId() { return shared().m_userId; }
QVariantList PushKit::handledNotifications() { return shared().m_handled; }
bool PushKit::isPolling() { return shared().m_polling; }

void PushKit::enqueue(const Call &call)
{
    m_queue.push_back(call);
    if (!m_busy)
        sendNext();
}

void PushKit::sendNext()
{
    while (!m_queue.empty()) {
        Call call = m_queue.front();
        m_queue.pop_front();
        if (call.method != QLatin1String("bind")) {
            if (m_channelId.isEmpty()) {
                // The gateway knows a device only by its channel: nothing to send yet.
                QPointer<PushKit> self(this);
                answer(call.method, {{"error_code", kNotBoundErrorCode}, {"error_msg", "channel not bound"}});
                if (!self)
                    return;
                continue;
            }
            // The channel is added on sending, not on queueing: a setTag() called right after
            // bindChannel() waits for the bind's reply and then carries the id it brought.
            call.form.insert(QStringLiteral("channel_id"), m_channelId);
        }
        QNetworkRequest request(QUrl(m_host + call.path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setTransferTimeout(kKitTimeoutMs);
        m_busy = true;
        QNetworkReply *reply = manager().post(request, formBody(call.form));
        connect(reply, &QNetworkReply::finished, this, [this, call, reply] { finish(call, reply); });
        return;
    }
}

void PushKit::finish(const Call &call, QNetworkReply *reply)
{
    reply->deleteLater();
    m_busy = false;
    QVariantMap response;
    if (reply->error() != QNetworkReply::NoError) {
        response = failure(reply->errorString());
    } else {
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
        response = doc.isObject() ? doc.object().toVariantMap() : failure(QStringLiteral("bad reply"));
        if (!response.contains(QStringLiteral("error_code")))
            response = failure(QStringLiteral("bad reply"));
    }
    const int code = response.value("error_code").toInt();
    if (call.method == QLatin1String("bind")) {
        // Read before m_rebinding is cleared: tags come back only after a rebind, not after an
        // ordinary first bind. The restoring set_tag goes to the front of the queue, so a waiting
        // del_tag works on the full set.
        const bool restoreTags = m_rebinding && code == 0 && !m_tags.isEmpty();
        m_rebinding = false;
        const QString channel = response.value("channel_id").toString();
        if (code == 0 && !channel.isEmpty()) {
            m_channelId = channel;
            m_userId = response.value("user_id").toString();
            startPolling();
        }
        if (restoreTags)
            m_queue.push_front({QStringLiteral("set_tag"), QStringLiteral("/rest/tag/set"),
                                {{"tags", m_tags.join(QLatin1Char(','))}}});
    } else if (code == kGatewayUnknownChannel) {
        bindAgain();
    } else {
        noteTags(call, response);
    }
    // The delegate may destroy the kit or queue a call that is sent at once, and bindAgain() may
    // have sent one too; in these cases sendNext() must not run here.
    QPointer<PushKit> self(this);
    answer(call.method, response);
    if (self && !m_busy)
        sendNext();
}

void PushKit::answer(const QString &method, const QVariantMap &response)
{
    qCDebug(lcPush) << method << response;
    if (m_delegate)
        m_delegate->onMethod(method, response);
}

void PushKit::startPolling()
{
    if (m_polling || m_unregistered)
        return;
    m_polling = true;
    m_failedPolls = 0;
    poll();
}

void PushKit::stopPolling()
{
    m_polling = false;
    if (m_pollTimer) {
        Scheduler::instance().cancel(m_pollTimer);
        m_pollTimer = 0;
    }
    if (QNetworkReply *reply = m_pollReply) {
        m_pollReply = nullptr;
        // abort() emits finished() straight away; disconnecting first keeps it from reaching
        // pollFinished(), which would take it for a failure and schedule another poll. The reply
        // is released here because pollFinished() will not do it.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void PushKit::pollAfter(int ms)
{
    if (m_pollTimer)
        Scheduler::instance().cancel(m_pollTimer);
    m_pollTimer = Scheduler::instance().after(ms, this, [this] {
        // Zeroed first, because poll() returns at once while a timer is recorded.
        m_pollTimer = 0;
        poll();
    });
}

void PushKit::poll()
{
    if (!m_polling || m_pollReply || m_pollTimer || m_channelId.isEmpty())
        return;
    QUrl url(m_host + QStringLiteral("/rest/poll"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("channel_id"), m_channelId);
    // What was queued while unregistered is taken at once and dropped; then the long polls.
    query.addQueryItem(QStringLiteral("wait"), QString::number(m_skipBacklog ? 0 : kPollWaitSeconds));
    url.setQuery(query);
    QNetworkRequest request(url);
    // The gateway holds the request up to its wait before it answers anything.
    request.setTransferTimeout(kPollWaitSeconds * 1000 + kKitTimeoutMs);
    QNetworkReply *reply = manager().get(request);
    m_pollReply = reply;
    QElapsedTimer sent;
    sent.start();
    connect(reply, &QNetworkReply::finished, this, [this, reply, sent] { pollFinished(reply, sent.elapsed()); });
}

void PushKit::pollFinished(QNetworkReply *reply, qint64 tookMs)
{
    reply->deleteLater();
    // Cleared before poll() or bindAgain() runs: poll() refuses while a reply is recorded, and
    // stopPolling() would abort this finished one.
    if (m_pollReply == reply)
        m_pollReply = nullptr;
    QVariantMap answer;
    if (reply->error() == QNetworkReply::NoError) {
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
        if (doc.isObject())
            answer = doc.object().toVariantMap();
    }
    if (answer.isEmpty() || answer.value("error_code").toInt() != 0) {
        if (answer.value("error_code").toInt() == kGatewayUnknownChannel) {
            // No retry is scheduled: the new bind starts polling again once it succeeds.
            bindAgain();
            return;
        }
        // Down, refusing or answering nonsense: try again later, later each time.
        m_failedPolls = qMin(m_failedPolls + 1, 6);
        // With the 1000 ms default the delays run 1000, 2000, 4000, 8000, 16000 and then stay at
        // 32000, as the count stops at 6.
        pollAfter(m_pollInterval << (m_failedPolls - 1));
        return;
    }
    m_failedPolls = 0;
    // The flag is cleared only after a good answer, so a failed attempt is repeated with wait 0.
    // The messages in this answer are not reported.
    if (m_skipBacklog) {
        m_skipBacklog = false;
        poll();
        return;
    }
    // An empty answer within 12500 ms, half the wait, is followed by a pause of the poll interval;
    // one that was held for 25 s, or that brought messages, is followed by the next poll at once.
    // If a receiver stopped polling, poll() just returns.
    const QVariantList messages = answer.value("messages").toList();
    QPointer<PushKit> self(this);
    for (const QVariant &message : messages) {
        if (message.typeId() != QMetaType::QVariantMap)
            continue;
        emit remoteNotificationReceived(message.toMap());
        if (!self)
            return;
    }
    // Nothing, and sooner than the wait: this gateway does not hold polls, so asking again
    // at once would spin.
    if (messages.isEmpty() && tookMs < kPollWaitSeconds * 1000 / 2)
        pollAfter(m_pollInterval);
    else
        poll();
}

} // namespace platform
