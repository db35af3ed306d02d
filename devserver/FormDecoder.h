#pragma once

#include "devserver/Request.h"

#include <QByteArray>
#include <QVariantMap>

namespace devserver {

// Decodes query strings and form bodies into fields (see Request::query and Request::form).
class FormDecoder {
public:
    // "a=1&b=%E4%B8%AD+x&c" -> {a: "1", b: "中 x", c: ""}: pairs split on "&", name and
    // value on the first "=", "+" read as a space, percent escapes decoded, then UTF-8.
    // Empty pairs are skipped; a repeated name collects its values in a QStringList.
    static QVariantMap decodeUrlEncoded(const QByteArray &text);

    // The fields of a request body by its Content-Type: urlencoded, or multipart/form-data
    // (simple fields into `form`, file parts into `files`). Other types give no fields.
    // False when a multipart body is malformed (no boundary, no closing delimiter).
    static bool decodeBody(const QByteArray &contentType, const QByteArray &body,
                           QVariantMap *form, QList<FilePart> *files);

    // Adds a value under a name, turning a repeated name into a list of its values.
    static void addField(QVariantMap &fields, const QString &name, const QString &value);

private:
    static bool decodeMultipart(const QByteArray &boundary, const QByteArray &body,
                                QVariantMap *form, QList<FilePart> *files);
};

} // namespace devserver
