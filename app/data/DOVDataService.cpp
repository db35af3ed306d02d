/*
 * Sends the app's HTTP requests and hands each answer to the caller's block. The asynchronous
 * calls pick a base address, turn their parameters into ordered pairs and pass through
 * onMainThread to startJsonRequest, which uses one shared network manager; acceptedReply then
 * turns the finished reply into a value, or an invalid QVariant on failure. The blocking calls go
 * through blockingForm instead, and run their block on the calling thread before they return. The
 * store lookup uses the shared manager directly, with its own test of what counts as an answer.
 */
#include "data/DOVDataService.h"

#include "data/OrderedParams.h"

#include "data/ServerConfig.h"
#include "platform/net/BlockingFormRequest.h"
#include "platform/net/Reachability.h"
#include "platform/net/RequestAddress.h"
#include "platform/net/SendOnce.h"
#include "model/JsonValue.h"

#include "platform/app/SharedInstance.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QUrl>

namespace {

constexpr int kDefaultTimeoutMs = 60'000;
// Used by the blocking requests, which hold up their caller, and by the store lookup.
constexpr int kFormTimeoutMs = 10'000;

// One manager on the main thread serves every asynchronous request; it keeps no cookies
// or cache of its own that a request could depend on. When the shared instances are reset
// or the application quits, the requests still in flight are aborted and freed without
// calling their blocks: nothing is left to answer to.
class SharedManager {
public:
    // The application object is the manager's parent and may destroy it before this object goes,
    // which is why m_manager is a QPointer and is tested before use.
    SharedManager() : m_manager(new QNetworkAccessManager(QCoreApplication::instance()))
    {
        m_manager->setCookieJar(nullptr);
        // The operator's servers are reached directly.
        m_manager->setProxy(QNetworkProxy::NoProxy);
        // The manager is the context object, so deleting it in the destructor also ends this
        // connection and the captured pointer to this object is not used afterwards.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, m_manager, [this] { abortInFlight(); });
    }
    ~SharedManager()
    {
        abortInFlight();
        delete m_manager.data();
    }
    QNetworkAccessManager &manager() { return *m_manager; }

private:
    void abortInFlight()
    {
        if (!m_manager)
            return;
        // Replies are children of the manager that created them, so this finds the ones not yet
        // freed. The list is a copy, so deleting replies inside the loop does not disturb it.
        for (QNetworkReply *reply : m_manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
            // The completion is connected with the reply as its context; drop it alone.
            QObject::disconnect(reply, &QNetworkReply::finished, reply, nullptr);
            // abort() emits finished straight away, so the disconnect has to come first or the
            // block would run.
            reply->abort();
            delete reply;
        }
    }

    QPointer<QNetworkAccessManager> m_manager;
};

platform::SharedInstance<SharedManager> &sharedManager()
{
    static platform::SharedInstance<SharedManager> instance;
    return instance;
}

// Fetch this for each request and do not keep the reference: a reset of the shared instances
// destroys the manager.
QNetworkAccessManager &manager() { return sharedManager().get().manager(); }

QString paramText(const QVariant &value)
{
    // A value for which JsonValue::text gives null falls back to QVariant's own conversion; one
    // that cannot be converted there either is sent as an empty string.
    return JsonValue::text(value).isNull() ? value.toString() : JsonValue::text(value);
}

// Parameters URL-encoded in UTF-8, every reserved character of a value ('&', '=', '+'
// included) percent-encoded, so the server reads back exactly what was sent.
using Params = QList<OrderedParams::Pair>;

// Keeps the order of the pairs. For example, a = "x&y" and b = "1+1" become a=x%26y&b=1%2B1. Even
// an empty name and value add "=", so the body is non-empty after the first pair and the separator
// is not missed.
QByteArray encodedParams(const Params &params)
{
    QByteArray body;
    for (const auto &pair : params) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(pair.first) + '=' + QUrl::toPercentEncoding(paramText(pair.second));
    }
    return body;
}

bool acceptableContentType(const QVariant &header)
{
    // Drops parameters and case before comparing: "Application/JSON; charset=utf-8" becomes
    // "application/json". A missing header gives an empty string, which is refused.
    const QString type = header.toString().section(';', 0, 0).trimmed().toLower();
    return type == QLatin1String("application/json") || type == QLatin1String("text/json")
        || type == QLatin1String("text/javascript");
}

// Gives an invalid QVariant when the transfer failed, the status is outside 200 to 299 or the
// content type is not accepted, so the block cannot tell these cases apart. A missing status reads
// as 0 and is refused too.
QVariant acceptedReply(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return {};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return {};
    if (!acceptableContentType(reply->header(QNetworkRequest::ContentTypeHeader)))
        return {};
    return JsonValue::parse(reply->readAll());
}

QNetworkReply *startJsonRequest(const QString &base, const QString &path, const Params &params,
                                const QString &method, DOVDataService::Block block)
{
    // Method names are case-sensitive. Any other method sends nothing, returns null and does not
    // call the block.
    if (method != QLatin1String("GET") && method != QLatin1String("POST"))
        return nullptr;

    // Base and path joined as text, and sent as joined (see RequestAddress).
    QUrl url = platform::RequestAddress::fromText(base + path);
    QNetworkRequest request;
    // The limit is on time without any bytes moving, not on the whole transfer. When it expires
    // the reply finishes with an error, so the block still runs, with an invalid value.
    request.setTransferTimeout(kDefaultTimeoutMs);
    QNetworkReply *reply = nullptr;
    if (method == QLatin1String("GET")) {
        if (!params.isEmpty()) {
            // Keeps a query already present in the path: "list?a=1" with b = 2 is sent as a=1&b=2.
            // The new text is already percent-encoded, hence strict mode, which makes no attempt
            // to correct it.
            const QString existing = url.query(QUrl::FullyEncoded);
            const QByteArray query = encodedParams(params);
            url.setQuery(existing.isEmpty() ? QString::fromLatin1(query)
                                            : existing + QLatin1Char('&') + QString::fromLatin1(query),
                         QUrl::StrictMode);
        }
        request.setUrl(url);
        reply = platform::SendOnce::get(manager(), request);
    } else {
        request.setUrl(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
        reply = platform::SendOnce::post(manager(), request, encodedParams(params));
    }
    // The body must be read before the reply is released. deleteLater waits for the event loop, so
    // the reply still exists while the block runs, but a caller must not use the returned pointer
    // after that.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, block = std::move(block)] {
        const QVariant result = acceptedReply(reply);
        reply->deleteLater();
        if (block)
            block(result);
    });
    return reply;
}

// Asynchronous requests belong to the main thread, where their completions run.
QNetworkReply *onMainThread(const QString &base, const QString &path, const Params &params,
                            const QString &method, DOVDataService::Block block)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Captures copies, because the caller's arguments may be gone when the main thread gets to
        // this. The null returned here does not mean failure: the request is started later and its
        // block runs on the main thread.
        QMetaObject::invokeMethod(app, [=] { startJsonRequest(base, path, params, method, block); },
                                  Qt::QueuedConnection);
        return nullptr;
    }
    return startJsonRequest(base, path, params, method, block);
}

platform::BlockingFormRequest::Result blockingForm(const QString &base, const QString &path,
                                                   const Params &params, const QString &method)
{
    // A GET carries its parameters in the address and a POST in the form fields. With any other
    // method the parameters are not passed on.
    QString address = base + path;
    QList<QPair<QString, QVariant>> fields;
    if (method == QLatin1String("GET") && !params.isEmpty()) {
        // Pairs in the given order, joined as they are: the callers send plain values.
        QStringList pairs;
        for (const auto &pair : params)
            pairs << pair.first + QLatin1Char('=') + paramText(pair.second);
        address += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
    } else if (method == QLatin1String("POST")) {
        fields = params;
    }
    return platform::BlockingFormRequest::run(address, method, fields, kFormTimeoutMs);
}

} // namespace

QNetworkReply *DOVDataService::requestWithURL(const QString &path, const QVariantMap &params,
                                              const QString &httpMethod, Block block)
{
    return onMainThread(ServerConfig::CMSBaseURL(), path, OrderedParams::fromMap(params), httpMethod, std::move(block));
}

QNetworkReply *DOVDataService::requestMessageWithURL(const QString &path, const QVariantMap &params,
                                                     const QString &httpMethod, Block block)
{
    return onMainThread(ServerConfig::OABaseURL(), path, OrderedParams::fromMap(params), httpMethod, std::move(block));
}

QNetworkReply *DOVDataService::requestEducationWithURL(const QString &path, const QVariantMap &params,
                                                       const QString &httpMethod, Block block)
{
    return onMainThread(ServerConfig::EducationBaseURL(), path, OrderedParams::fromMap(params), httpMethod, std::move(block));
}

// Asynchronous like requestEducationWithURL: it returns before the block runs, so callers cannot
// rely on the result being there on return.
QNetworkReply *DOVDataService::requestEducationSynchronousWithURL(const QString &path,
                                                                  const QVariantMap &params,
                                                                  const QString &httpMethod,
                                                                  Block block)
{
    return onMainThread(ServerConfig::EducationBaseURL(), path, OrderedParams::fromMap(params), httpMethod, std::move(block));
}

QNetworkReply *DOVDataService::requestGeneralURL(const QString &baseURL, const QString &path,
                                                 const QVariantMap &params,
                                                 const QString &httpMethod, Block block)
{
    return onMainThread(baseURL, path, OrderedParams::fromMap(params), httpMethod, std::move(block));
}

void DOVDataService::requestSynchronousWithURL(const QString &path, const QVariantMap &params,
                                               const QString &httpMethod, Block block)
{
    const auto result = blockingForm(ServerConfig::CMSBaseURL(), path, OrderedParams::fromMap(params), httpMethod);
    // Only completion is tested here; unlike acceptedReply, this does not look at the status or
    // content type.
    const QVariant parsed = result.completed ? JsonValue::parse(result.body) : QVariant();
    if (block)
        block(parsed);
}

// Blocks the caller, then passes the body on as plain text. A null string means that the request
// did not complete or that the body holds a byte of 0x80 or above; a completed request with an
// empty body gives an empty string that is not null. Callers can therefore tell the two apart with
// isNull().
void DOVDataService::getIntGeneralURL(const QString &baseURL, const QString &path,
                                      const QVariantMap &params, const QString &httpMethod,
                                      TextBlock block)
{
    const auto result = blockingForm(baseURL, path, OrderedParams::fromMap(params), httpMethod);
    QString text;
    if (result.completed) {
        const bool ascii = std::all_of(result.body.begin(), result.body.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii)
            text = QString::fromLatin1(result.body.isNull() ? QByteArray("") : result.body);
    }
    if (block)
        block(text);
}

// Uses the manager without the hop made by onMainThread, so it must be called on the main thread.
void DOVDataService::getAppInfoFromStoreWithAppId(const QString &appId, Block block)
{
    QNetworkRequest request(platform::RequestAddress::fromText(ServerConfig::StoreLookupURL().arg(appId)));
    request.setTransferTimeout(kFormTimeoutMs);
    QNetworkReply *reply = platform::SendOnce::get(manager(), request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, block = std::move(block)] {
        // An HTTP error page still counts as an answer. Qt numbers connection and proxy errors
        // below ContentAccessDenied (201) and content and server errors from there up: a 404 gives
        // 203 and its body is parsed, while a timeout gives 5 and yields an invalid value.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
            && (reply->error() == QNetworkReply::NoError
                || reply->error() >= QNetworkReply::ContentAccessDenied);
        const QVariant result = answered ? JsonValue::parse(reply->readAll()) : QVariant();
        reply->deleteLater();
        if (block)
            block(result);
    });
}

bool DOVDataService::isConnectionAvailable()
{
    // The probe host is deployment configuration: the news and user server's host.
    const QString probe = QUrl(ServerConfig::host(ServerConfig::Role::CMS)).host();
    // Any kind of connection counts as available.
    return platform::Reachability::reachabilityForHost(probe)
        != platform::Reachability::NotReachable;
}

// Takes pairs in the caller's order, which a QVariantMap cannot hold because it sorts by key. The
// baseURL argument is used only when base is neither CMS nor Education.
QNetworkReply *DOVDataService::requestOrdered(Base base, const QString &baseURL, const QString &path,
                                              const OrderedParams &params,
                                              const QString &httpMethod, Block block)
{
    QString address = baseURL;
    if (base == Base::CMS)
        address = ServerConfig::CMSBaseURL();
    else if (base == Base::Education)
        address = ServerConfig::EducationBaseURL();
    return onMainThread(address, path, params.pairs(), httpMethod, std::move(block));
}
