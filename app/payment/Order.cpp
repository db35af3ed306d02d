/*
 * Turns an order into the text of key="value" pairs that Alipay takes. Both methods walk the same
 * list from pairs(), with the partner handled apart because its pair has no leading "&".
 */
#include "payment/Order.h"

namespace {

// The list order is the order in the text, and extraParams follow the fixed fields in their own
// order.
QList<QPair<QString, QString>> pairs(const Order &o)
{
    QList<QPair<QString, QString>> out{{QStringLiteral("seller_id"), o.seller},
                                       {QStringLiteral("out_trade_no"), o.tradeNO},
                                       {QStringLiteral("subject"), o.productName},
                                       {QStringLiteral("body"), o.productDescription},
                                       {QStringLiteral("total_fee"), o.amount},
                                       {QStringLiteral("notify_url"), o.notifyURL},
                                       {QStringLiteral("service"), o.service},
                                       {QStringLiteral("payment_type"), o.paymentType},
                                       {QStringLiteral("_input_charset"), o.inputCharset},
                                       {QStringLiteral("it_b_pay"), o.itBPay},
                                       {QStringLiteral("show_url"), o.showUrl},
                                       {QStringLiteral("sign_date"), o.rsaDate},
                                       {QStringLiteral("app_id"), o.appID}};
    out.append(o.extraParams);
    return out;
}

QString pair(const QString &key, const QString &value) { return key + QStringLiteral("=\"") + value + QLatin1Char('"'); }

} // namespace

// With partner "P1", tradeNO "T1" and the rest null, the text is partner="P1"&out_trade_no="T1".
QString Order::description() const
{
    QString text;
    if (!partner.isNull())
        text += pair(QStringLiteral("partner"), partner);
    for (const auto &[key, value] : pairs(*this)) {
        // The test is for null, not for empty: an empty subject still writes &subject="".
        if (!value.isNull())
            text += QLatin1Char('&') + pair(key, value);
    }
    return text;
}

bool Order::hasQuoteInAValue() const
{
    // Null values need no test of their own, as a null text contains no quote.
    if (partner.contains(QLatin1Char('"')))
        return true;
    for (const auto &p : pairs(*this)) {
        if (p.second.contains(QLatin1Char('"')))
            return true;
    }
    return false;
}
