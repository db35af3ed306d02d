/*
 * Turns the attachment list of a mail into records and works out where the local copy of a record
 * lives. The path is computed from the record's address and code on every call, so nothing is
 * stored and both must stay unchanged for a copy to be found again.
 */
#include "office/mail/AttachmentFiles.h"

#include "Tool/SafeFileName.h"
#include "Tool/ToolClass.h"
#include "model/JsonValue.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QUrl>

QList<std::shared_ptr<AttachMentModel>> AttachmentFiles::parse(const QVariant &attachmentArr, const QString &baseURL)
{
    // The list may come as JSON text or already decoded; text is decoded first so that both take
    // the same way below.
    QVariant list = attachmentArr;
    if (list.typeId() == QMetaType::QString)
        list = ToolClass::jsonStringToObject(list.toString());
    auto models = BaseModel::createList<AttachMentModel>(list, BaseModel::OtherElements::Skipped);
    for (const auto &m : models) {
        const QString path = JsonValue::text(m->relativePath());
        if (!path.startsWith(QStringLiteral("http")))
            m->setRelativePath(ToolClass::putString(baseURL, path));
    }
    return models;
}

QString AttachmentFiles::localPath(const AttachMentModel &model)
{
    const QString address = JsonValue::text(model.relativePath());
    // A name that is no file ("", "..", an escaped separator) gives no local copy.
    const QString name = SafeFileName::lastSegment(address);
    if (name.isEmpty())
        return {};
    QString code = JsonValue::text(model.attachmentCode());
    // The digest is taken from the whole address, so the same address gives the same 16 hex digits
    // in every run.
    if (code.isEmpty())
        code = QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    // Codes come from the server: keep them to characters a file name can hold.
    code.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return SafeFileName::inFolder(ToolClass::getDownloadFolderPathWithName(QStringLiteral("Attachments")),
                                  code + QLatin1Char('_') + name);
}

bool AttachmentFiles::isDownloaded(const AttachMentModel &model)
{
    // An attachment without a local path gives an empty path here, which is no file and so counts
    // as not downloaded.
    return QFileInfo(localPath(model)).isFile();
}
