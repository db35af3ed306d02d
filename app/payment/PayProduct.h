#pragma once

#include <QString>

// What is to be paid through Alipay. A null text is absent; an empty one is present.
struct PayProduct {
    QString price; // yuan, as text
    QString subject;
    QString body;
    QString orderId;
    QString notifyURLString;
};
