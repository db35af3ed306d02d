#pragma once

// The answer-activity endpoints on the "cms" role (literal paths as they arrive: the base
// ends in "/velt_cms4m" and the application's paths begin with "/"), shared by ExamService
// and the tests.
namespace devserver::ExamEndpoints {

inline constexpr char kRole[] = "cms";
inline constexpr char kSubjects[] = "/velt_cms4m/examEventsSubjectManager/getExamEventsSubjectToInterface.action";
inline constexpr char kPapers[] = "/velt_cms4m/exam/getExamPapersAndUserAnswerInfoToInterface.action";
inline constexpr char kScoreUpload[] = "/velt_cms4m/exam/insertExamScoreToInterface.action";
inline constexpr char kPassAward[] = "/velt_cms4m/exam/insertUserPassAwardInfoToInterface.action";
// Question and option pictures: the demo data names them relative to the base
// ("/upload/exam/NAME.png"), so they arrive under this folder.
inline constexpr char kPictures[] = "/velt_cms4m/upload/exam/*";
inline constexpr char kPictureFolder[] = "/velt_cms4m/upload/exam/";

} // namespace devserver::ExamEndpoints
