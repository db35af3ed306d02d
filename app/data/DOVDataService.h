#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <concepts>
#include <functional>

class QNetworkReply;
class OrderedParams;

// The one way the application talks HTTP to the operator's servers. Stateless.
//
// Every operation takes a path (appended to the role's base address as text, unchanged, so
// "//" stays), a flat parameter dictionary, the method "GET" or "POST" (exactly; anything
// else is a caller error) and a completion block. The block gets the parsed JSON reply,
// or an invalid QVariant ("nothing") on any failure. An empty block is allowed.
class DOVDataService {
public:
    using Block = std::function<void(const QVariant &reply)>;
    using TextBlock = std::function<void(const QString &body)>; // null QString: nothing

    // Asynchronous JSON requests. The block runs on the main thread. An unknown method
    // sends nothing and never calls the block (nullptr is returned then).
    static QNetworkReply *requestWithURL(const QString &path, const QVariantMap &params,
                                         const QString &httpMethod, Block block);
    static QNetworkReply *requestMessageWithURL(const QString &path, const QVariantMap &params,
                                                const QString &httpMethod, Block block);
    static QNetworkReply *requestEducationWithURL(const QString &path, const QVariantMap &params,
                                                  const QString &httpMethod, Block block);
    static QNetworkReply *requestEducationSynchronousWithURL(const QString &path,
                                                             const QVariantMap &params,
                                                             const QString &httpMethod, Block block);
    static QNetworkReply *requestGeneralURL(const QString &baseURL, const QString &path,
                                            const QVariantMap &params, const QString &httpMethod,
                                            Block block);

    // The same, with the parameters on the wire in the list's order (see OrderedParams).
    // Templates only so that a braced list ("{}", "{{key, value}}") keeps meaning a
    // dictionary: a braced list never deduces a template parameter.
    template <class P> requires std::same_as<P, OrderedParams>
    static QNetworkReply *requestWithURL(const QString &path, const P &params,
                                         const QString &httpMethod, Block block)
    {
        return requestOrdered(Base::CMS, QString(), path, params, httpMethod, std::move(block));
    }
    template <class P> requires std::same_as<P, OrderedParams>
    static QNetworkReply *requestEducationWithURL(const QString &path, const P &params,
                                                  const QString &httpMethod, Block block)
    {
        return requestOrdered(Base::Education, QString(), path, params, httpMethod, std::move(block));
    }
    template <class P> requires std::same_as<P, OrderedParams>
    static QNetworkReply *requestGeneralURL(const QString &baseURL, const QString &path,
                                            const P &params, const QString &httpMethod, Block block)
    {
        return requestOrdered(Base::General, baseURL, path, params, httpMethod, std::move(block));
    }

    // Blocking form requests (10 s): the calling thread waits; the block has run when the
    // call returns. An unknown method is sent as it is, without parameters.
    static void requestSynchronousWithURL(const QString &path, const QVariantMap &params,
                                          const QString &httpMethod, Block block);
    static void getIntGeneralURL(const QString &baseURL, const QString &path,
                                 const QVariantMap &params, const QString &httpMethod,
                                 TextBlock block);

    // The store's version lookup (asynchronous GET, 10 s).
    static void getAppInfoFromStoreWithAppId(const QString &appId, Block block);

    // NO only when the network is not reachable.
    static bool isConnectionAvailable();

private:
    enum class Base { CMS, Education, General };
    static QNetworkReply *requestOrdered(Base base, const QString &baseURL, const QString &path,
                                         const OrderedParams &params, const QString &httpMethod,
                                         Block block);
};
