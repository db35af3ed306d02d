#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class BaseViewController;

// What every ordering screen does with an order: the overlay "正在调起微信支付", the POST on
// the given base and path, then, with the overlay hidden, either the screen's own failure
// toast (no reply, or a reply that is not a JSON object) or the screen's payWithResult with
// the reply. Nothing else: no status request, no retry. A reply that arrives after the
// screen has closed is dropped.
class OrderReplyHandling {
public:
    using PayWithResult = std::function<void(const QVariant &reply)>;
    static void post(BaseViewController *screen, const QString &baseURL, const QString &path,
                     const QVariantMap &params, const QString &failureText, PayWithResult payWithResult);
};
