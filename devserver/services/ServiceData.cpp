/*
 * Finds and reads JSON files under one data folder, and picks single parameters out of requests
 * for the services.
 */
#include "devserver/services/ServiceData.h"

#include "devserver/Request.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace devserver {

ServiceData::ServiceData(QString dataDir)
    : m_dataDir(std::move(dataDir))
{
}

QString ServiceData::filePath(const QString &relativePath) const
{
    return QDir(m_dataDir).filePath(relativePath);
}

QVariant ServiceData::load(const QString &relativePath) const
{
    QFile file(filePath(relativePath));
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
    // Tests whether the form has the name, not whether its value is empty: a form field sent empty
    // still wins over the query.
    if (!value.isValid())
        value = request.query.value(name);
    // For a list of values the first one counts; an empty list gives an empty string.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().value(0);
    return value.toString();
}

} // namespace devserver
