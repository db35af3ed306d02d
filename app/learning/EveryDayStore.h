#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QuestionModel;

// The daily question's request store. Stateless.
//
// The address is the base followed directly by the path (a base ending in "/" and a path
// beginning with "/" keep both slashes). The parameters go out as a form through the
// application's request layer. The block runs on the main thread, once: for "GET" with the
// parsed reply (nothing on failure) and no question; for "POST" with the reply and a new
// QuestionModel made from it, or nothing and no question on a failure or a reply that is
// not a JSON object. Any other method sends nothing and never calls the block.
class EveryDayStore {
public:
    using Block = std::function<void(const QVariant &reply, const std::shared_ptr<QuestionModel> &question)>;
    static void requestGeneralURL(const QString &baseURL, const QString &urlString, const QVariantMap &params,
                                  const QString &httpMethod, Block block);
};
