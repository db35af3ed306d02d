/*
 * Adds up the points of the questions whose ticks match exactly, and turns the sum into display
 * text.
 */
#include "learning/PaperScore.h"

#include <charconv>
#include <cmath>

float PaperScore::getScore(const QList<std::shared_ptr<TopicModel>> &topics, const QList<QSet<int>> &ticked)
{
    float score = 0;
    for (int i = 0; i < topics.size(); ++i) {
        const TopicModel &topic = *topics.at(i);
        QSet<int> correct;
        // Collecting the positions in a set drops order and duplicates, so ticks {2, 0} match
        // correct positions 0 and 2, while {0} alone earns nothing.
        for (int position : topic.correctPositions())
            correct.insert(position);
        if (ticked.value(i) == correct)
            score += float(topic.points());
    }
    return score;
}

QString PaperScore::text(float score)
{
    if (!std::isfinite(score))
        return QStringLiteral("0");
    // Negative zero compares equal to zero, so this assignment replaces it with the positive one.
    if (score == 0)
        score = 0; // no "-0"
    // The shortest form of a float needs far fewer than 64 characters, so the conversion cannot
    // run out of room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, score);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}
