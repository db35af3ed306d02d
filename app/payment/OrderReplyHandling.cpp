/*
 * Runs the shared order request: overlay on, POST, overlay off, then one of two outcomes.
 */
#include "payment/OrderReplyHandling.h"

#include "core/BaseViewController.h"
#include "data/DOVDataService.h"

#include <QPointer>

void OrderReplyHandling::post(BaseViewController *screen, const QString &baseURL, const QString &path,
                              const QVariantMap &params, const QString &failureText, PayWithResult payWithResult)
{
    screen->showHUD(QStringLiteral("正在调起微信支付"));
    QPointer<BaseViewController> guard(screen);
    DOVDataService::requestGeneralURL(baseURL, path, params, QStringLiteral("POST"),
                                      [guard, failureText, payWithResult](const QVariant &reply) {
                                          // The overlay belongs to the screen, so with the screen
                                          // gone there is nothing left to hide or show.
                                          if (!guard)
                                              return;
                                          guard->hideHUD();
                                          // An invalid reply, an array or plain text all fail this
                                          // test, so payWithResult receives only an object.
                                          if (reply.typeId() != QMetaType::QVariantMap) {
                                              guard->showTextMessage(failureText);
                                              return;
                                          }
                                          // An empty callback is allowed; the reply is then
                                          // ignored.
                                          if (payWithResult)
                                              payWithResult(reply);
                                      });
}
