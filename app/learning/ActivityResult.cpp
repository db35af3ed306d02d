/*
 * Adds up the papers' scores and gathers their questions in one pass, then derives the number
 * correct from the total and a single divisor.
 */
#include "learning/ActivityResult.h"

#include "model/JsonValue.h"

#include <cmath>
#include <limits>

namespace {
int truncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    // Clamped before the cast, since converting an out-of-range double to int is undefined; 2.9
    // gives 2.
    return int(qBound<double>(std::numeric_limits<int>::min(), std::trunc(v), std::numeric_limits<int>::max()));
}
} // namespace

ActivityResult ActivityResult::fromPapers(const QList<std::shared_ptr<ExampaperModel>> &papers)
{
    ActivityResult result;
    double full = 0;
    double total = 0;
    qint64 divisor = 3;
    for (const auto &paper : papers) {
        full += paper->fullScoreValue();
        total += paper->scoreValue();
        for (const auto &topic : paper->paperTopics()) {
            result.topicModelArr.append(topic);
            // Each question overwrites the divisor, so a total of 12.5 with a last question worth
            // 5 gives 2.
            divisor = JsonValue::intValue(topic->topicScore());
        }
    }
    result.fullScore = truncated(full);
    result.totalScore = float(total);
    result.correctNum = divisor == 0 ? 0 : truncated(double(result.totalScore) / double(divisor));
    return result;
}
