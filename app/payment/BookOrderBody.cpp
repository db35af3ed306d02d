/*
 * Writes a book order as one JSON object with its single commodity nested in an array.
 */
#include "payment/BookOrderBody.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray BookOrderBody::toJson() const
{
    const QJsonObject commodity{{QStringLiteral("cmCode"), cmCode}, {QStringLiteral("uPrices"), price},
                                {QStringLiteral("count"), QStringLiteral("1")}, {QStringLiteral("cPrice"), price}};
    // The invoice flag travels as the text "1" or "0", not as a JSON boolean.
    QJsonObject body{{QStringLiteral("uID"), uID},
                     {QStringLiteral("addr"), addr},
                     {QStringLiteral("phn"), phn},
                     {QStringLiteral("rcv"), rcv},
                     {QStringLiteral("needInv"), QString::number(needInv ? 1 : 0)},
                     {QStringLiteral("cmdts"), QJsonArray{commodity}}};
    // QJsonObject keeps its keys sorted, so adding the optional entries last does not affect where
    // they appear in the text.
    if (rem)
        body.insert(QStringLiteral("rem"), *rem);
    if (needInv)
        body.insert(QStringLiteral("invTit"), invTit);
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}
