#pragma once

#include <QList>
#include <QPair>
#include <QString>

// An Alipay order. A null text is absent and writes no pair; an empty one writes its pair
// with nothing between the quotes.
struct Order {
    QString partner;
    QString seller;
    QString tradeNO;
    QString productName;
    QString productDescription;
    QString amount;
    QString notifyURL;
    QString service;
    QString paymentType;
    QString inputCharset;
    QString itBPay;
    QString showUrl;
    QString rsaDate;
    QString appID;
    QList<QPair<QString, QString>> extraParams;

    // The order text: key="value" pairs in the fields' order, joined by "&"; the partner
    // pair is written without a leading "&" (so the text starts with "&" without one).
    QString description() const;
    // Whether any value holds a double quote, which would end its pair early.
    bool hasQuoteInAValue() const;
};
