/*
 * Looks up headers and turns a request into a JSON record, which logLine() flattens to text for
 * RequestLog.
 */
#include "devserver/Request.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace devserver {

QByteArray Request::header(const QByteArray &name) const
{
    // The parser stores the names in lower case, so lowering the argument is enough to ignore
    // case.
    return headers.value(name.toLower());
}

QJsonObject Request::toLogJson() const
{
    // A field sent twice holds a QStringList and is logged as an array: a=1&a=2 gives
    // "a":["1","2"].
    QJsonObject record{
        {QStringLiteral("time"), timeMs},
        {QStringLiteral("role"), role},
        {QStringLiteral("method"), method},
        {QStringLiteral("path"), path},
        {QStringLiteral("query"), QJsonObject::fromVariantMap(query)},
        {QStringLiteral("form"), QJsonObject::fromVariantMap(form)},
    };
    if (!files.isEmpty()) {
        QJsonArray list;
        for (const FilePart &file : files) {
            // Only the size of the content is recorded, which keeps uploaded bytes out of the log.
            list.append(QJsonObject{{QStringLiteral("name"), file.name},
                                    {QStringLiteral("fileName"), file.fileName},
                                    {QStringLiteral("contentType"), file.contentType},
                                    {QStringLiteral("size"), file.data.size()}});
        }
        record.insert(QStringLiteral("files"), list);
    }
    return record;
}

QByteArray Request::logLine() const
{
    return QJsonDocument(toLogJson()).toJson(QJsonDocument::Compact);
}

} // namespace devserver
