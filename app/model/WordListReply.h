#pragma once

#include "model/WordModel.h"

#include <QList>
#include <QVariant>
#include <memory>

// The word list of a literacy column: one WordModel per element of the reply's "rows", in
// the order sent. Anything else (no reply, an array, "rows" that is not a list) gives none.
class WordListReply {
public:
    static QList<std::shared_ptr<WordModel>> words(const QVariant &reply);
};
