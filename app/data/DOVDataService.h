#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QNetworkReply;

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
};
