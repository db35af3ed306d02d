#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The book order's body, sent as pretty-printed JSON text in the order's "bodys" field. All
// values are strings; one commodity, one copy. "rem" is written only when a memo was
// stored (also an empty one), "invTit" only when an invoice is wanted.
struct BookOrderBody {
    QString uID;
    QString addr;
    QString phn;
    QString rcv;
    bool needInv = false;
    QString cmCode;
    QString price; // the price text, both unit price and commodity total
    std::optional<QString> rem;
    QString invTit;

    QByteArray toJson() const;
};
