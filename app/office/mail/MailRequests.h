#pragma once

#include "office/mail/FeedBackModel.h"
#include "office/mail/FileModel.h"
#include "office/mail/FileTypeModel.h"
#include "office/mail/GroupModel.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

class QNetworkReply;

using FileModelList = QList<std::shared_ptr<FileModel>>;

// The office server's mail requests (all on OABaseURL, through DOVDataService). Class
// operations only. Each block runs once on the main thread with the parsed reply, or with
// nothing (an invalid QVariant) when the request failed in any way; nothing is retried.
//
// A request that carries the user code is never built without one: when no login is
// stored the operation sends nothing, calls nothing and answers nullptr. Screens check
// hasUserCode() first and present the login screen instead.
class MailRequests {
public:
    MailRequests() = delete;
    static constexpr int kPageSize = 10;

    // The folder filters of the list request.
    static QVariantMap inboxFilter() { return {{QStringLiteral("fileType"), QStringLiteral("R")}}; }
    static QVariantMap sentFilter() { return {{QStringLiteral("fileType"), QStringLiteral("S")}}; }
    static QVariantMap collectedFilter()
    {
        return {{QStringLiteral("fileType"), QString()}, {QStringLiteral("iscollection"), 1}};
    }
    static QVariantMap trashFilter() { return {{QStringLiteral("isdeleted"), QStringLiteral("1")}}; }

    static bool hasUserCode();

    // GET folder list: userCode, pageSize 10, pageNumber, then the folder filter.
    static QNetworkReply *getFileList(const QVariantMap &filter, qint64 pageNumber, std::function<void(const QVariant &)> block);
    // GET unread count: userCode.
    static QNetworkReply *getUnreadFileNum(std::function<void(const QVariant &)> block);
    // GET detail: userCode, fileCode, fileType.
    static QNetworkReply *getFileInfo(const QVariant &fileCode, const QVariant &fileType,
                                      std::function<void(const QVariant &)> block);
    // POST state change: fileCodeArr (the mails' reference list), userCode and the one change
    // (`key` "isdeleted" or "iscollection" with its text value).
    static QNetworkReply *updateFileState(const FileModelList &files, const QString &key, const QString &value,
                                          std::function<void(const QVariant &)> block);
    // POST send (the path has no ".action"): fileTitle, categoryCode, fileContent, senderCode,
    // receiverCodeArr (the receiver list of {"code", "type"} objects).
    static QNetworkReply *sendFile(const QString &title, const QVariant &categoryCode, const QString &content,
                                   const QVariantList &receivers, std::function<void(const QVariant &)> block);
    // GET organisation tree (the path has no ".action"): userCode, "orgCode" and "roleCode"
    // of the stored login reply, nodeCode and type (both empty for the top nodes).
    static QNetworkReply *getOrgUserList(const QString &nodeCode, const QString &type,
                                         std::function<void(const QVariant &)> block);
    // GET receivers' feedback: userCode, pageSize 10, pageNumber, fileCode, isreaded and
    // isreceived (empty texts for any receiver).
    static QNetworkReply *getReceiversFeedback(const QVariant &fileCode, const QString &isreaded,
                                               const QString &isreceived, qint64 pageNumber,
                                               std::function<void(const QVariant &)> block);
    // GET categories, no parameters.
    static QNetworkReply *getFileTypeList(std::function<void(const QVariant &)> block);

    // The mail reference list: pretty-printed UTF-8 JSON text of one {"fileCode", "fileType"}
    // object per mail, in the given order.
    static QString mailReferenceList(const FileModelList &files);
    // One record per dictionary of the reply's "rows", in order; a reply without "rows", or
    // whose "rows" is not a list, gives none (other elements are skipped).
    static FileModelList rows(const QVariant &reply);
    // The categories of the reply's "result", in order; none for any other shape.
    static QList<std::shared_ptr<FileTypeModel>> categories(const QVariant &reply);
    // One receiver per dictionary of the reply's "rows", in order; none for any other shape.
    static QList<std::shared_ptr<FeedBackModel>> feedbackRows(const QVariant &reply);
    // The nodes of the reply's "result", in order; none for any other shape.
    static QList<std::shared_ptr<GroupModel>> nodes(const QVariant &reply);
    // A state change's "result" equals 1 (text "1" or the number 1); missing is false.
    static bool changeSucceeded(const QVariant &reply);

    static QString listPath() { return QStringLiteral("/fileManager/getFileListToInterface.action"); }
    static QString unreadPath() { return QStringLiteral("/receiveFileManager/getUnreadFileNumToInterface.action"); }
    static QString detailPath() { return QStringLiteral("/fileManager/getFileInfoToInterface.action"); }
    static QString statePath() { return QStringLiteral("/fileManager/updateFileStateToInterface.action"); }
    static QString sendPath() { return QStringLiteral("/fileManager/sendFileToInterface"); }
    static QString feedbackPath() { return QStringLiteral("/fileManager/getReceiversFeedbackToInterface.action"); }
    static QString treePath() { return QStringLiteral("/userManager/getOrgUserListToInterface"); }
    static QString categoriesPath() { return QStringLiteral("/fileTypeManager/getFileTypeListToInterface.action"); }
};
