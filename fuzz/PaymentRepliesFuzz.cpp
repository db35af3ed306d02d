// Outside input of the payments: an order reply or a package list as JSON (read into the pay
// request and the package records), a member-level list and a points statement (read into
// their records, with the statement's times formatted as its rows show them), and an Alipay
// order string as the devserver's gateway reads it. No input crashes; a pay request never carries more than the reply's six fields
// and a signed order read back joins into the input again.
#include "payment/IntegralModel.h"
#include "payment/LevelModel.h"
#include "payment/TransformDetailCell.h"
#include "payment/TransformDetailModel.h"
#include "payment/PayViewController.h"
#include "payment/WeChatPayOrderReply.h"

#include "devserver/services/PayService.h"
#include "model/BaseModel.h"
#include "model/JsonValue.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariant reply = JsonValue::parse(bytes);

    const platform::PayReq req = WeChatPayOrderReply::fromReply(reply).payReq();
    if (reply.typeId() != QMetaType::QVariantMap && (!req.prepayId.isEmpty() || req.timeStamp != 0))
        std::abort(); // something that is not an object filled a pay request

    for (const auto &package : BaseModel::createList<IntegralModel>(reply, BaseModel::OtherElements::Skipped))
        (void)PayViewController::rowText(*package);

    for (const auto &level : BaseModel::createList<LevelModel>(reply, BaseModel::OtherElements::Skipped))
        (void)(JsonValue::text(level->VIPLEVEL()) + JsonValue::text(level->LEVELNAME()) + JsonValue::text(level->DISCOUNT()) +
               JsonValue::text(level->NEEDMENOY()));
    const QVariant rows = reply.toMap().value(QStringLiteral("rows"));
    for (const auto &entry : BaseModel::createList<TransformDetailModel>(rows, BaseModel::OtherElements::Skipped)) {
        (void)JsonValue::intValue(entry->INTEGRALDETAILTYPE());
        (void)(JsonValue::text(entry->REALINTEGRAL()) + JsonValue::text(entry->TOTALINTEGRAL()));
        (void)TransformDetailCell::timeText(entry->INTEGRALDETAILCREATETIME());
    }

    const QString order = QString::fromUtf8(bytes);
    if (const auto signedOrder = devserver::PayService::readSignedOrder(order)) {
        if (!order.startsWith(signedOrder->first))
            std::abort();
        (void)devserver::PayService::verifyRsaSha1(signedOrder->first.toUtf8(), signedOrder->second, QByteArray());
    }
    return 0;
}
