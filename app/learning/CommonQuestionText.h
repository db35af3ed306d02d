#pragma once

#include "learning/QAModel.h"

#include <QList>
#include <QString>

// The contest's common questions held in one text: each pair begins with "Q :", then the
// question, then "A :", then the answer, up to the next "Q :". Nothing is trimmed: blanks
// and line breaks around the markers belong to the texts.
class CommonQuestionText {
public:
    CommonQuestionText() = delete;
    // The pairs in the order of the text. Empty pieces between markers are skipped; a piece
    // without "A :" is a question without an answer (an empty one); anything after a second
    // "A :" in a piece is dropped.
    static QList<QAModel> parse(const QString &text);
};
