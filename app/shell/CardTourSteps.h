#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the book shop and the picture cards, each in its own presented
// stack: a book's detail from the shop's first row, a card list from the categories, the
// card reader and its turned picture with the text panel.
class CardTourSteps {
public:
    CardTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
