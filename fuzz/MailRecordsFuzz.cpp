// The office mail replies into the mail records, as the folders and the detail screen take
// them: the list's "rows", the categories' "result", a state change's "result" and the
// detail's "result" with its attachment list (JSON text or a list). Nothing crashes; every
// record made again from its own JSON is equal; the reference list sent back names the
// records' own codes; the attachment list read again from its records gives the same
// records, every address whole, every local copy directly inside the attachments folder.
#include "FuzzHome.h"

#include "Tool/ToolClass.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "office/mail/AttachmentFiles.h"
#include "office/mail/MailRequests.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaProperty>

#include <cstddef>
#include <cstdint>

namespace {

// The record's fields that hold a value, by their JSON keys.
QVariantMap fields(const BaseModel &record)
{
    QVariantMap out;
    const QMetaObject *meta = record.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(&record);
        if (value.isValid())
            out.insert(QString::fromLatin1(meta->property(i).name()), value);
    }
    return out;
}

QByteArray json(const QVariant &value)
{
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

template <class T>
void checkRemade(const T &record, const char *what)
{
    const QVariantMap own = fields(record);
    const QByteArray text = json(own);
    const QVariantMap again = fields(*BaseModel::create<T>(JsonValue::parse(text)));
    if (again != own)
        fuzzsupport::fail(what, text + "\n" + json(again));
}

void checkAttachments(const QVariant &attachmentArr)
{
    const QString base = ServerConfig::OABaseURL();
    const auto models = AttachmentFiles::parse(attachmentArr, base);
    QVariantList own;
    for (const auto &m : models) {
        const QString address = JsonValue::text(m->relativePath());
        if (!address.startsWith(QStringLiteral("http")))
            fuzzsupport::fail("an attachment address is not whole", address.toUtf8());
        const QString localPath = AttachmentFiles::localPath(*m);
        const QFileInfo local(localPath);
        // An address that names no file has no local copy at all.
        if (!localPath.isEmpty() && local.absolutePath() != QFileInfo(ToolClass::getDownloadFolderPathWithName(QStringLiteral("Attachments"))).absoluteFilePath())
            fuzzsupport::fail("a local copy lies outside the attachments folder", local.filePath().toUtf8());
        AttachmentFiles::isDownloaded(*m);
        own << fields(*m);
    }
    // Read again, as JSON text, from the records it gave: the same records.
    const auto again = AttachmentFiles::parse(QString::fromUtf8(json(own)), base);
    QVariantList second;
    for (const auto &m : again)
        second << fields(*m);
    if (second != own)
        fuzzsupport::fail("the attachment list read again differs", json(own) + "\n" + json(second));
}

void checkFile(const FileModel &file)
{
    checkRemade(file, "a mail record made again from its JSON differs");
    // What the folders and the detail screen show of it.
    ToolClass::formateDateStringWithMInterval(JsonValue::intValue(file.createTime()), QStringLiteral("yyyy/MM/dd"));
    ToolClass::formateDateStringWithMInterval(JsonValue::intValue(file.createTime()),
                                              QStringLiteral("yyyy年MM月dd日 HH:mm"));
    JsonValue::intValue(file.attachmentCount());
    for (const QVariant &v : {file.fileTitle(), file.fileContent(), file.content(), file.senderName(),
                              file.receiverName(), file.receiverNames(), file.iscollection(), file.fileType()})
        JsonValue::text(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::setUpOnce();
    const QVariant reply = JsonValue::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    // A folder's list.
    const FileModelList rows = MailRequests::rows(reply);
    for (const auto &file : rows)
        checkFile(*file);
    const QVariant refs = JsonValue::parse(MailRequests::mailReferenceList(rows).toUtf8());
    if (refs.typeId() != QMetaType::QVariantList || refs.toList().size() != rows.size())
        fuzzsupport::fail("the reference list does not name every mail", json(refs));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantMap ref = refs.toList().at(i).toMap();
        for (const char *key : {"fileCode", "fileType"}) {
            const QVariant own = rows.at(i)->property(key);
            const QVariant sent = ref.value(QString::fromLatin1(key));
            if (JsonValue::isSet(own) ? sent != own : JsonValue::isSet(sent))
                fuzzsupport::fail("the reference list names another mail", json(refs));
        }
    }

    // The categories and a state change.
    for (const auto &category : MailRequests::categories(reply))
        checkRemade(*category, "a category made again from its JSON differs");
    MailRequests::changeSucceeded(reply);
    const QVariantMap reply0 = reply.toMap();
    JsonValue::intValue(reply0.value(QStringLiteral("unreadNum")));

    // The detail, as its screen takes it.
    const QVariant result = reply0.value(QStringLiteral("result"));
    if (result.typeId() == QMetaType::QVariantMap) {
        const auto detail = BaseModel::create<FileModel>(result);
        checkFile(*detail);
        if (result.toMap().contains(QStringLiteral("attachmentArr")))
            checkAttachments(detail->attachmentArr());
    }
    return 0;
}
