#pragma once

#include <QString>

// A donation as four texts. Nothing fills it from the donation form yet.
struct DonateModel {
    QString nameString;
    QString teleString;
    QString userCodeString;
    QString amountString;

    static DonateModel donateModelWithName(const QString &name, const QString &tele, const QString &userCode,
                                           const QString &amount)
    {
        return {name, tele, userCode, amount};
    }
};
