/*
 * Serves the question of the day, checks answers to it and lets it be replaced. All handlers share
 * one DailyQuestionState and lock its mutex, so an answer is always judged against one whole
 * question. The first question comes from the data folder at installation; after that only the
 * set-today request changes it.
 */
#include "devserver/services/DailyQuestionService.h"

#include "devserver/DevServer.h"
#include "devserver/services/DailyQuestionEndpoints.h"
#include "devserver/services/ServiceData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <memory>

namespace devserver {

namespace {

// The record grows for as long as the service runs, while answeredBy belongs to the current
// question and is emptied when that is replaced.
struct DailyQuestionState {
    QMutex mutex;
    QVariantMap question; // empty: no question today
    QVariantList record;
    QSet<QString> answeredBy;
};

// Reduces an answer to its distinct marks, without spaces and in upper case, so "ba", "A B" and
// "AAB" all give {A, B}. Other characters, such as commas, count as marks.
QSet<QChar> marks(const QString &answer)
{
    QSet<QChar> set;
    for (QChar c : answer)
        if (!c.isSpace())
            set.insert(c.toUpper());
    return set;
}

Reply today(DailyQuestionState &state)
{
    QMutexLocker lock(&state.mutex);
    if (state.question.isEmpty())
        return Reply::json(QVariantMap{{"msg", QString::fromUtf8(DailyQuestionEndpoints::kNoQuestion)}});
    return Reply::json(state.question);
}

Reply answer(DailyQuestionState &state, const Request &r)
{
    // Held from the first check to the record, so two simultaneous answers from one user cannot
    // both pass the answeredBy test.
    QMutexLocker lock(&state.mutex);
    const QString code = ServiceData::field(r, "questionCode");
    const QString given = ServiceData::field(r, "userAnswer");
    const QString userCode = ServiceData::field(r, "userCode");
    if (state.question.isEmpty() || code != state.question.value("questionCode").toString())
        return Reply::json(QVariantMap{{"result", 0}, {"answerMsg", QStringLiteral("题目已过期，请刷新。")}});
    if (given.trimmed().isEmpty())
        return Reply::json(QVariantMap{{"result", 0}, {"answerMsg", QStringLiteral("请选择答案")}});
    if (!userCode.isEmpty() && state.answeredBy.contains(userCode))
        return Reply::json(QVariantMap{{"result", 0}, {"answerMsg", QStringLiteral("您今天已经答过题了。")}});
    const bool correct = marks(given) == marks(state.question.value("correctAnswer").toString());
    // A wrong answer uses up the user's turn as well. Anonymous answers are not tracked, so they
    // may be repeated.
    if (!userCode.isEmpty())
        state.answeredBy.insert(userCode);
    state.record.append(QVariantMap{{"questionCode", code},
                                    {"userCode", userCode},
                                    {"userAnswer", given},
                                    {"answerWay", ServiceData::field(r, "answerWay")},
                                    {"correct", correct}});
    QString message = correct ? QStringLiteral("回答正确！") : QStringLiteral("回答错误！");
    // This only extends the message for a named user; no points are booked here.
    if (correct && !userCode.isEmpty())
        message += QStringLiteral("积分+2");
    return Reply::json(QVariantMap{{"result", 1}, {"answerMsg", message}});
}

// Parses before locking, so text that is not a JSON object leaves the current question as it was.
// Blank text and "{}" both end as an empty map, which means no question today.
Reply setToday(DailyQuestionState &state, const Request &r)
{
    const QString text = ServiceData::field(r, "question");
    QVariantMap question;
    if (!text.trimmed().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        if (!doc.isObject())
            return Reply::json(QVariantMap{{"result", 0}});
        question = doc.object().toVariantMap();
    }
    QMutexLocker lock(&state.mutex);
    state.question = question;
    // Lets everybody answer again, even if the same question was set once more; the record is
    // kept.
    state.answeredBy.clear();
    return Reply::json(QVariantMap{{"result", 1}});
}

} // namespace

void DailyQuestionService::install(DevServer &server, const ServiceData &data)
{
    using namespace DailyQuestionEndpoints;
    auto state = std::make_shared<DailyQuestionState>();
    // A null or missing "question" turns into an empty map, the state's sign for a day without
    // one.
    state->question = data.load(QStringLiteral("mainsite/learning/daily-question.json")).toMap().value("question").toMap();
    server.setBuiltin(kTodayRole, "POST", kToday, [state](const Request &) { return today(*state); });
    server.setBuiltin(kAnswerRole, "POST", kAnswer, [state](const Request &r) { return answer(*state, r); });
    server.setBuiltin(kRecordRole, "GET", kRecord, [state](const Request &) {
        QMutexLocker lock(&state->mutex);
        return Reply::json(QVariantMap{{"rows", state->record}});
    });
    server.setBuiltin(kSetTodayRole, "POST", kSetToday, [state](const Request &r) { return setToday(*state, r); });
}

} // namespace devserver
