#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the points screens and the book order, each opened by its
// --open name in its own presented stack and closed again: the member levels, the points
// statement, the demo book's detail and its order form, and the buy prompt over its demo
// caller. Each step runs after the previous one has settled.
class PaymentTourSteps {
public:
    PaymentTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
