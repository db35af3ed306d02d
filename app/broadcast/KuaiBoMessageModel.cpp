/*
 * Turns a quick broadcast into compact JSON and back through its Qt properties, with one key list
 * for both directions, so each key must match a property name and a field outside the list, such
 * as creatorName, is not archived.
 */
#include "broadcast/KuaiBoMessageModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

const QStringList &KuaiBoMessageModel::archiveKeys()
{
    static const QStringList keys = {
        QStringLiteral("fileTitle"), QStringLiteral("createTime"), QStringLiteral("creatorCode"),
        QStringLiteral("fileContent"), QStringLiteral("tag"), QStringLiteral("fileCode"),
        QStringLiteral("time"), QStringLiteral("read"), QStringLiteral("htmlUrl"),
        QStringLiteral("fileSummary"), QStringLiteral("htmlFilterImgUrl")};
    return keys;
}

QByteArray KuaiBoMessageModel::encodeWithCoder() const
{
    QJsonObject obj;
    for (const QString &key : archiveKeys()) {
        const QVariant value = property(key.toUtf8().constData());
        // Leaving out an unset field lets it come back unset.
        if (value.isValid())
            obj.insert(key, QJsonValue::fromVariant(value));
    }
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

std::shared_ptr<KuaiBoMessageModel> KuaiBoMessageModel::initWithCoder(const QByteArray &archive)
{
    auto record = std::make_shared<KuaiBoMessageModel>();
    // Damaged input gives a null document whose object is empty, so the loop sets nothing.
    const QJsonObject obj = QJsonDocument::fromJson(archive).object();
    for (const QString &key : archiveKeys()) {
        if (obj.contains(key))
            record->setProperty(key.toUtf8().constData(), obj.value(key).toVariant());
    }
    return record;
}
