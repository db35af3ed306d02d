#pragma once

namespace devserver {

class DevServer;
class ServiceData;

// The composition contest on the main site (paths in CompositionEndpoints.h): the event and
// the experts from mainsite/learning/composition-event.json and composition-experts.json in
// the data folder, the contest's web pages as small HTML pages, and each user's questions
// to the organisers, kept in memory. The entry and guidance orders are the payment
// service's.
//
//   GET event       the event object (eventCode, eventName, simpleIntro, eventIntro,
//                   commonQuestion in the "Q :"/"A :" form, eventContent, eventDemand,
//                   examineForm, expertAreaDesc, entryFee as text, startTime, endTime, sort)
//   GET experts     a bare JSON array of {expertCode, expertName, guidanceFee, expertPhoto,
//                   expertDesc, updateTime}
//   GET questions   userCode: a bare JSON array of the user's messages {messageCode, content,
//                   createTime, userRealName, userCode, managerCode, flag}, oldest first;
//                   [] for an unknown user or none
//   GET ask         userCode content: {"result": 1} stored; no userCode {"result": 0};
//                   an empty or blank content, or one longer than kMaxQuestionLength,
//                   {"result": 7}
//   GET the four pages   text/html
class CompositionService {
public:
    static void install(DevServer &server, const ServiceData &data);
};

} // namespace devserver
