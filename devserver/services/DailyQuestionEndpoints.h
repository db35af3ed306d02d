#pragma once

// The daily question's endpoints as they reach the devserver (role, then the literal path),
// shared by DailyQuestionService and the tests. The main site's base is a site root ending
// in "/" and the application's paths begin with "/", so they arrive with two slashes. The
// answer path keeps the server's own spelling ("sumbit").
namespace devserver::DailyQuestionEndpoints {

inline constexpr char kTodayRole[] = "mainsite";
inline constexpr char kToday[] = "//question/getTodayQuestion.action";
inline constexpr char kAnswerRole[] = "mainsite";
inline constexpr char kAnswer[] = "//question/sumbitUserAnswer.action";
// The editor's steps of the stand-in (no client of the application calls them): the
// answers recorded so far, and today's question replaced ("question": a JSON object, or
// empty for a day without one).
inline constexpr char kRecordRole[] = "mainsite";
inline constexpr char kRecord[] = "//question/getAnswerRecordToInterface.action";
inline constexpr char kSetTodayRole[] = "mainsite";
inline constexpr char kSetToday[] = "//question/setTodayQuestionToInterface.action";

// The message of a day without a question.
inline constexpr char kNoQuestion[] = "今日没有答题。";

} // namespace devserver::DailyQuestionEndpoints
