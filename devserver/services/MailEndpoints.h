#pragma once

// The office mail endpoints as they reach the devserver (role "oa", then the literal path),
// shared by MailService and the tests. The office server's base ends in "/" and the paths
// begin with "/", so they arrive with two slashes. The send and organisation tree paths have no ".action".
namespace devserver::MailEndpoints {

inline constexpr char kRole[] = "oa";
inline constexpr char kList[] = "/velt_oa//fileManager/getFileListToInterface.action";
inline constexpr char kUnread[] = "/velt_oa//receiveFileManager/getUnreadFileNumToInterface.action";
inline constexpr char kDetail[] = "/velt_oa//fileManager/getFileInfoToInterface.action";
inline constexpr char kState[] = "/velt_oa//fileManager/updateFileStateToInterface.action";
inline constexpr char kSend[] = "/velt_oa//fileManager/sendFileToInterface";
inline constexpr char kCategories[] = "/velt_oa//fileTypeManager/getFileTypeListToInterface.action";
inline constexpr char kTree[] = "/velt_oa//userManager/getOrgUserListToInterface";
inline constexpr char kFeedback[] = "/velt_oa//fileManager/getReceiversFeedbackToInterface.action";
// Attachment files: the demo mails' relative paths ("/attachments/...") behind the base.
inline constexpr char kAttachments[] = "/velt_oa//attachments/";

} // namespace devserver::MailEndpoints
