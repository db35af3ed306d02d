#pragma once

namespace devserver {

class DevServer;
class ServiceData;

// The office server's internal mail, per user in memory, seeded from data/oa/mail.json
// (paths in MailEndpoints.h; all on the "oa" role):
//
//   GET  folder list   userCode pageSize pageNumber + one filter: "fileType" "R" (inbox),
//                      "fileType" "S" (sent), "iscollection" 1 (collected), "isdeleted" "1"
//                      (trash); newest first; {"rows": [...]} (an empty page past the end)
//   GET  unread count  userCode                              {"unreadNum": N}
//   GET  detail        userCode fileCode fileType            {"result": {... "content",
//                      "receiverNames", "attachmentArr" (JSON text)}}; marks a received
//                      mail read for that user; {} for an unknown mail
//   POST state change  fileCodeArr (JSON text of {"fileCode", "fileType"}) userCode and one
//                      of "isdeleted" "0"/"1"/"2" or "iscollection" "0"/"1"  {"result": 1};
//                      "isdeleted" "2" removes the mail from that user's folders for good;
//                      a list that does not parse, no user or no change gives {"result": 0}
//   POST send          fileTitle categoryCode fileContent senderCode receiverCodeArr (JSON
//                      text of {"code", "type"})            {"result": 1} or {"result": 0};
//                      an unread received mail for each receiver, a sent mail for the sender
//                      (a receiver code that names an organisation stands for every member
//                      of it and of the organisations below it; each user gets the mail once)
//   GET  tree          userCode orgCode roleCode nodeCode type  {"result": [{"code", "name",
//                      "parentCode", "type"}, ...]}: for an empty nodeCode the organisations of
//                      data/oa/org_tree.json that have members ("1"), depth first; otherwise
//                      the node's organisations ("1") then its members ("2"); none unknown
//   GET  feedback      userCode fileCode isreaded isreceived pageSize pageNumber  {"rows":
//                      [{"receiverCode", "receiverName", "isreaded", "isreceived"}, ...]}
//                      for a mail the user sent, in receiver order, filtered by each
//                      non-empty mark; a mail has reached a receiver ("isreceived" "1") once
//                      one of the receiver's folder lists included it
//   GET  categories                                          {"result": [{"categoryCode",
//                      "categoryName"}, ...]}
//   GET  attachments   the files of data/oa/attachments under "/velt_oa//attachments/"
class MailService {
public:
    static void install(DevServer &server, const ServiceData &data);
};

} // namespace devserver
