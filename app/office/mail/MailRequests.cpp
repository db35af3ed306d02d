/*
 * Builds the parameters of each mail request, passes them to one shared sender, and turns replies
 * into model lists. Requests that carry the user code test for it first and return null without
 * running the block, so a caller that waits for the block to end its progress must test the login
 * itself. The reply readers are separate from the senders: a block hands them the raw variant, and
 * each looks up one key in it. No state is kept between calls; the login is read again for every
 * request that needs it.
 */
#include "office/mail/MailRequests.h"

#include "account/OAAcountTool.h"
#include "Tool/ToolClass.h"
#include "data/DOVDataService.h"
#include "model/JsonValue.h"

#include "platform/app/UserDefaults.h"

namespace {

const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");

// The common way out for the requests below. The block is moved into the closure, so it lives as
// long as the service keeps the closure. An empty block is allowed: it is tested here because
// calling an empty std::function throws.
QNetworkReply *sendMail(const QString &path, const QVariantMap &params, const QString &method,
                    std::function<void(const QVariant &)> block)
{
    return DOVDataService::requestMessageWithURL(path, params, method, [block = std::move(block)](const QVariant &reply) {
        if (block)
            block(reply);
    });
}

} // namespace

// Tests for null rather than for empty: a QString can be empty without being null, and such a code
// still counts as a login.
bool MailRequests::hasUserCode() { return !OAAcountTool::getOAUserCode().isNull(); }

QNetworkReply *MailRequests::getFileList(const QVariantMap &filter, qint64 pageNumber,
                                         std::function<void(const QVariant &)> block)
{
    if (!hasUserCode())
        return nullptr;
    QVariantMap params{{QStringLiteral("userCode"), OAAcountTool::getOAUserCode()},
                       {QStringLiteral("pageSize"), kPageSize},
                       {QStringLiteral("pageNumber"), pageNumber}};
    // Merged last, and QMap::insert gives an equal key the new value, so a filter entry would win
    // over the three above. The filters in use only add keys: page 2 of the trash sends userCode,
    // pageSize 10, pageNumber 2 and isdeleted "1".
    params.insert(filter);
    return sendMail(listPath(), params, kGet, std::move(block));
}

QNetworkReply *MailRequests::getUnreadFileNum(std::function<void(const QVariant &)> block)
{
    if (!hasUserCode())
        return nullptr;
    return sendMail(unreadPath(), {{QStringLiteral("userCode"), OAAcountTool::getOAUserCode()}}, kGet, std::move(block));
}

QNetworkReply *MailRequests::getFileInfo(const QVariant &fileCode, const QVariant &fileType,
                                         std::function<void(const QVariant &)> block)
{
    if (!hasUserCode())
        return nullptr;
    return sendMail(detailPath(),
                {{QStringLiteral("userCode"), OAAcountTool::getOAUserCode()},
                 {QStringLiteral("fileCode"), JsonValue::text(fileCode)},
                 {QStringLiteral("fileType"), JsonValue::text(fileType)}},
                kGet, std::move(block));
}

QNetworkReply *MailRequests::updateFileState(const FileModelList &files, const QString &key, const QString &value,
                                             std::function<void(const QVariant &)> block)
{
    if (!hasUserCode())
        return nullptr;
    // One request covers all the mails, whatever their number: two chosen mails with "isdeleted"
    // and "1" give a single POST whose fileCodeArr text holds two references. The change is an
    // ordinary parameter beside the others, so `key` must differ from fileCodeArr and userCode or
    // it would replace them.
    return sendMail(statePath(),
                {{QStringLiteral("fileCodeArr"), mailReferenceList(files)},
                 {QStringLiteral("userCode"), OAAcountTool::getOAUserCode()},
                 {key, value}},
                kPost, std::move(block));
}

QNetworkReply *MailRequests::sendFile(const QString &title, const QVariant &categoryCode, const QString &content,
                                      const QVariantList &receivers, std::function<void(const QVariant &)> block)
{
    if (!hasUserCode())
        return nullptr;
    // The login travels as senderCode here, not as userCode. The receivers are nested data, so
    // they are written to JSON text first and sent as one parameter.
    return sendMail(sendPath(),
                {{QStringLiteral("fileTitle"), title},
                 {QStringLiteral("categoryCode"), JsonValue::text(categoryCode)},
                 {QStringLiteral("fileContent"), content},
                 {QStringLiteral("senderCode"), OAAcountTool::getOAUserCode()},
                 {QStringLiteral("receiverCodeArr"), ToolClass::objectToJsonString(receivers).value_or(QString())}},
                kPost, std::move(block));
}

QNetworkReply *MailRequests::getOrgUserList(const QString &nodeCode, const QString &type,
                                            std::function<void(const QVariant &)> block)
{
    if (!hasUserCode())
        return nullptr;
    // The organisation and role codes come from the stored login dictionary, not from
    // OAAcountTool. Without that entry toMap() gives an empty map, and both lookups pass an
    // invalid variant on to JsonValue::text().
    const QVariantMap login =
        platform::UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("OAUserDic")).toMap();
    return sendMail(treePath(),
                {{QStringLiteral("userCode"), OAAcountTool::getOAUserCode()},
                 {QStringLiteral("orgCode"), JsonValue::text(login.value(QStringLiteral("orgCode")))},
                 {QStringLiteral("roleCode"), JsonValue::text(login.value(QStringLiteral("roleCode")))},
                 {QStringLiteral("nodeCode"), nodeCode},
                 {QStringLiteral("type"), type}},
                kGet, std::move(block));
}

QNetworkReply *MailRequests::getReceiversFeedback(const QVariant &fileCode, const QString &isreaded,
                                                  const QString &isreceived, qint64 pageNumber,
                                                  std::function<void(const QVariant &)> block)
{
    if (!hasUserCode())
        return nullptr;
    // Paged like the folder lists, with the same page size, but both state filters are sent even
    // when empty, so the parameter names do not change with the choice.
    return sendMail(feedbackPath(),
                {{QStringLiteral("userCode"), OAAcountTool::getOAUserCode()},
                 {QStringLiteral("pageSize"), kPageSize},
                 {QStringLiteral("pageNumber"), pageNumber},
                 {QStringLiteral("fileCode"), JsonValue::text(fileCode)},
                 {QStringLiteral("isreaded"), isreaded},
                 {QStringLiteral("isreceived"), isreceived}},
                kGet, std::move(block));
}

QNetworkReply *MailRequests::getFileTypeList(std::function<void(const QVariant &)> block)
{
    // Carries no user code and therefore has no login test: it goes out even when no login is
    // stored.
    return sendMail(categoriesPath(), {}, kGet, std::move(block));
}

QString MailRequests::mailReferenceList(const FileModelList &files)
{
    // A member the reply row lacked goes out as null: left absent, it would make the whole
    // list unwritable and the change would name no mail at all.
    auto member = [](const QVariant &v) { return v.isValid() ? v : QVariant::fromValue(nullptr); };
    QVariantList refs;
    // Keeps the given order and any duplicates. Each pointer is used without a test, so the list
    // must hold no null entry.
    for (const auto &file : files)
        refs.append(QVariantMap{{QStringLiteral("fileCode"), member(file->fileCode())},
                                {QStringLiteral("fileType"), member(file->fileType())}});
    return ToolClass::objectToJsonString(refs).value_or(QString());
}

FileModelList MailRequests::rows(const QVariant &reply)
{
    // A failed request's invalid variant becomes an empty map here and ends as an empty list, just
    // as an empty folder does. A caller that must tell the two apart has to test the reply itself.
    return BaseModel::createList<FileModel>(reply.toMap().value(QStringLiteral("rows")), BaseModel::OtherElements::Skipped);
}

QList<std::shared_ptr<FileTypeModel>> MailRequests::categories(const QVariant &reply)
{
    return BaseModel::createList<FileTypeModel>(reply.toMap().value(QStringLiteral("result")),
                                                BaseModel::OtherElements::Skipped);
}

QList<std::shared_ptr<FeedBackModel>> MailRequests::feedbackRows(const QVariant &reply)
{
    return BaseModel::createList<FeedBackModel>(reply.toMap().value(QStringLiteral("rows")),
                                                BaseModel::OtherElements::Skipped);
}

QList<std::shared_ptr<GroupModel>> MailRequests::nodes(const QVariant &reply)
{
    return BaseModel::createList<GroupModel>(reply.toMap().value(QStringLiteral("result")),
                                             BaseModel::OtherElements::Skipped);
}

bool MailRequests::changeSucceeded(const QVariant &reply)
{
    const QVariant result = reply.toMap().value(QStringLiteral("result"));
    // Decided by the stored type, so no loose conversion slips through: the number 1 passes in
    // each listed numeric type, and so does the text "1", while the text "1.0" and the boolean
    // true are both false. A failed request has no "result" and lands in the default.
    switch (result.typeId()) {
    case QMetaType::QString:
        return result.toString() == QStringLiteral("1");
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return result.toDouble() == 1.0;
    default:
        return false;
    }
}
