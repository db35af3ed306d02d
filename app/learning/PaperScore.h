#pragma once

#include "learning/TopicModel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <memory>

// The score of a level, computed on the device. A question earns its points when the set of
// its ticked options equals the set of its correct ones, by option position, whatever the
// order of the taps; a question without a correct option earns them when nothing is ticked
// (so does an unvisited one). The points are added as single-precision numbers.
class PaperScore {
public:
    PaperScore() = delete;

    // ticked[i]: the option positions ticked on question i (missing entries: none).
    static float getScore(const QList<std::shared_ptr<TopicModel>> &topics, const QList<QSet<int>> &ticked);
    // The shortest decimal text that reads back as the same single-precision number
    // ("5.5", "14", "0.1").
    static QString text(float score);
};
