#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

namespace devserver {

class DevServer;
class ServiceData;

// The answer activities of the news-and-user server (paths in ExamEndpoints.h): subjects,
// their exam papers with questions and options, and per user the uploaded scores, the
// prize draws and the redeem codes won. Starts from data/cms/exam.json; what users do is
// kept in memory for the server's life.
//
//   GET  subjects   [isHistory "1"]  {"result": [subject...]}: current subjects, or the past
//   GET  papers     subjectCode [userCode] [paperCode]
//        {"flag", "provinceCode", "papers": [...]}: every paper of the subject (only the one
//        named by paperCode when given), each with the user's "scores", "drawResult" and
//        "awardNum" once there are any; "flag" 1 while the user's profile has no exam
//        location (an unknown user included), 0 otherwise and without a user
//   POST score      scores examinationPaperCode subjectCode timingTime userId
//        {"result": 1, "canDraw": 1 | 2}: 2 below the paper's "passScores"; a second upload
//        of the same paper, an unknown paper, no user or a score that is no number answer
//        {"result": 0, "errMsg": ...} and change nothing
//   POST draw       scores paperCode subjectCode timingTime userCode
//        {"result": 1, "drawResult": 1, "awardNum", "awardContent"} or {"result": 1,
//        "drawResult": 0}: the user's n-th draw takes the n-th entry of the data's fixed
//        "draws" sequence (from the start again after the last); a paper not uploaded, not
//        passed or already drawn answers {"result": 0, "errMsg": ...}
//   GET  pictures   a small PNG for every name under the picture folder
class ExamService {
public:
    // The profile of a user code as the profile service keeps it (empty when unknown).
    using ProfileLookup = std::function<QVariantMap(const QString &userCode)>;
    static void install(DevServer &server, const ServiceData &data, ProfileLookup profiles);
};

} // namespace devserver
