#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace devserver {

// A file part of a multipart/form-data body.
struct FilePart {
    QString name;        // the form field name
    QString fileName;    // the file name the client gave
    QString contentType; // the part's Content-Type, empty when it had none
    QByteArray data;
};

// One HTTP request as the devserver received it.
struct Request {
    QString role;     // which host it reached: "cms", "oa", ... (see Roles)
    QString method;   // as sent: "GET", "POST", ...
    QString path;     // the literal path as sent, without the query: "/velt_oa//x.action"
                      // stays with both slashes; percent escapes are NOT decoded
    QString rawQuery; // the text after "?", still encoded; empty when there was none
    qint64 timeMs = 0; // arrival, milliseconds since 1970

    // Decoded fields: percent escapes and "+" as a space, then UTF-8. A name sent once maps
    // to a QString; a name sent more than once maps to a QStringList of its values in order.
    QVariantMap query; // from the query string
    QVariantMap form;  // from an application/x-www-form-urlencoded body, or the simple
                       // (non-file) fields of a multipart/form-data body
    QList<FilePart> files; // the file parts of a multipart/form-data body

    QMap<QByteArray, QByteArray> headers; // names in lower case; a repeated header keeps the last
    QByteArray body;                      // the raw body

    // The header's value ("" when absent); the name is matched without regard to case.
    QByteArray header(const QByteArray &name) const;

    // The log record: {"time", "role", "method", "path", "query", "form"} and, when the
    // body had file parts, "files": [{"name", "fileName", "contentType", "size"}].
    QJsonObject toLogJson() const;
    // toLogJson() as one compact line, without the final newline.
    QByteArray logLine() const;
};

} // namespace devserver
