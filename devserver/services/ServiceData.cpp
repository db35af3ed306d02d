#include "devserver/services/ServiceData.h"

#include "devserver/DevServer.h"
#include "devserver/Request.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace devserver {

QVariant ServiceData::load(const QString &relativePath)
{
    QFile file(QDir(DevServer::defaultDataDir()).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (doc.isNull())
        return {};
    return doc.toVariant();
}

QString ServiceData::field(const Request &request, const QString &name)
{
    QVariant value = request.form.value(name);
    if (!value.isValid())
        value = request.query.value(name);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().value(0);
    return value.toString();
}

} // namespace devserver
