#pragma once

namespace devserver {

class DevServer;
class ServiceData;

// Today's question on the main site and the answers to it (paths in
// DailyQuestionEndpoints.h). Today's question comes from mainsite/learning/daily-question.json
// in the data folder ({"question": {...}} or {"question": null} for a day without one);
// answers are kept in memory.
//
//   POST today      the question object (questionNum, subject, questionContent,
//                   questionCode, questionOption [{optionNum, optionContent}],
//                   correctAnswer, answerAnalysis), or {"msg": "今日没有答题。"}
//   POST answer     questionCode answerWay userAnswer [userCode]
//                   {"result": 1, "answerMsg": "回答正确！..."} or "回答错误..." by comparing
//                   the ticked marks with the correct answer as sets (the order of ticking
//                   plays no part); a user who answered today already gets
//                   {"result": 0, "answerMsg": "您今天已经答过题了。"}; an answer to another
//                   question or an empty one {"result": 0, "answerMsg": ...}; every answer
//                   taken is recorded
//   GET  record     {"rows": [{questionCode, userCode ("" anonymous), userAnswer, answerWay,
//                   correct}]} in arrival order
//   POST set today  question (JSON text; empty: no question today) {"result": 1}, or
//                   {"result": 0} for text that is not a JSON object
class DailyQuestionService {
public:
    static void install(DevServer &server, const ServiceData &data);
};

} // namespace devserver
