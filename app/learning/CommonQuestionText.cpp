/*
 * Splits the text at the question markers and cuts the pieces at their answer markers, using views
 * so that only the resulting strings are copied.
 */
#include "learning/CommonQuestionText.h"

#include <QStringView>

namespace {
const QString kQ = QStringLiteral("Q :");
const QString kA = QStringLiteral("A :");
} // namespace

QList<QAModel> CommonQuestionText::parse(const QString &text)
{
    QList<QAModel> pairs;
    // Text ahead of the first "Q :" forms a piece as well.
    for (QStringView piece : QStringView(text).split(kQ)) {
        if (piece.isEmpty())
            continue;
        const qsizetype first = piece.indexOf(kA);
        if (first < 0) {
            pairs.append({piece.toString(), QString()});
            continue;
        }
        // From "aA :bA :c", rest is "bA :c", and the second marker cuts the answer to "b".
        const QStringView rest = piece.mid(first + kA.size());
        const qsizetype second = rest.indexOf(kA);
        pairs.append({piece.left(first).toString(), (second < 0 ? rest : rest.left(second)).toString()});
    }
    return pairs;
}
