/*
 * Decodes form text and bodies into a map of fields, with file parts going to a separate list. The
 * content type is split into a media type and its parameters, and the media type picks the
 * urlencoded or the multipart decoder. Multipart part headers go through the same splitter to find
 * the field and file names. Both decoders store fields through addField, so repeated names behave
 * alike in each.
 */
#include "devserver/FormDecoder.h"

#include <QStringList>

namespace devserver {

namespace {

QString decodeComponent(QByteArray raw)
{
    // Plus signs go first, so an escaped one survives: "a%2Bb+c" becomes "a+b c".
    raw.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

// Splits "type/sub; a=1; b=\"x;y\"" into its media type (lower case) and parameters
// (names in lower case, quotes removed, backslash escapes honoured).
QByteArray splitHeaderValue(const QByteArray &value, QMap<QByteArray, QByteArray> *params)
{
    QByteArray head;
    QByteArray current;
    bool inQuotes = false;
    QList<QByteArray> pieces;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        // The backslash is dropped and the next character taken as it is, so an escaped quote does
        // not end the quoted text.
        if (inQuotes && c == '\\' && i + 1 < value.size()) {
            current += value.at(++i);
        } else if (c == '"') {
            inQuotes = !inQuotes;
            // Quotes stay in the piece until it has been trimmed, which keeps spaces inside them;
            // they are removed further down.
            current += c;
        } else if (c == ';' && !inQuotes) {
            pieces << current;
            current.clear();
        } else {
            current += c;
        }
    }
    pieces << current;
    head = pieces.takeFirst().trimmed().toLower();
    for (const QByteArray &piece : pieces) {
        // Splits at the first "=" only, so a value may contain more of them.
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0)
            continue;
        QByteArray name = piece.left(eq).trimmed().toLower();
        QByteArray val = piece.mid(eq + 1).trimmed();
        if (val.size() >= 2 && val.startsWith('"') && val.endsWith('"'))
            val = val.mid(1, val.size() - 2);
        params->insert(name, val);
    }
    return head;
}

} // namespace

void FormDecoder::addField(QVariantMap &fields, const QString &name, const QString &value)
{
    auto it = fields.find(name);
    if (it == fields.end()) {
        // The first value is stored as a plain string, the second turns it into a list of two, and
        // later ones are appended here, so readers must expect either type.
        fields.insert(name, value);
    } else if (it->typeId() == QMetaType::QStringList) {
        QStringList list = it->toStringList();
        list << value;
        *it = list;
    } else {
        *it = QStringList{it->toString(), value};
    }
}

QVariantMap FormDecoder::decodeUrlEncoded(const QByteArray &text)
{
    QVariantMap fields;
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        addField(fields, decodeComponent(name), decodeComponent(value));
    }
    return fields;
}

bool FormDecoder::decodeBody(const QByteArray &contentType, const QByteArray &body,
                             QVariantMap *form, QList<FilePart> *files)
{
    QMap<QByteArray, QByteArray> params;
    const QByteArray type = splitHeaderValue(contentType, &params);
    if (type == "application/x-www-form-urlencoded") {
        *form = decodeUrlEncoded(body);
        return true;
    }
    if (type == "multipart/form-data")
        return decodeMultipart(params.value("boundary"), body, form, files);
    // An unhandled type counts as success and leaves both outputs untouched.
    return true;
}

bool FormDecoder::decodeMultipart(const QByteArray &boundary, const QByteArray &body,
                                  QVariantMap *form, QList<FilePart> *files)
{
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = 0;
    if (!body.startsWith(delimiter)) {
        // Text before the first delimiter is skipped, but the delimiter must then begin a line.
        pos = body.indexOf("\r\n" + delimiter);
        if (pos < 0)
            return false;
        pos += 2; // past the CRLF in front of the first delimiter
    }
    for (;;) {
        // Each round starts with pos at the first byte of a delimiter. With the boundary "XY", a
        // body opening with "--XY" and a line break moves pos from 0 to 4, and the part starts at
        // 6.
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return true; // closing delimiter
        const qsizetype lineEnd = body.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return false;
        const qsizetype partStart = lineEnd + 2;
        // The line break before the delimiter belongs to the delimiter, so it is left out of the
        // content, while breaks inside the content are kept. When no further delimiter follows,
        // the result is false, yet parts decoded earlier remain in the outputs.
        const qsizetype next = body.indexOf("\r\n" + delimiter, partStart);
        if (next < 0)
            return false;
        const QByteArray part = body.mid(partStart, next - partStart);
        // Skips that line break, putting pos on the next delimiter for the following round.
        pos = next + 2;

        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        // A part with no blank line is read as headers only, with empty content.
        const QByteArray head = headEnd < 0 ? part : part.left(headEnd);
        const QByteArray content = headEnd < 0 ? QByteArray() : part.mid(headEnd + 4);
        QMap<QByteArray, QByteArray> disposition;
        QByteArray partType;
        // Splitting at the line feed leaves a carriage return at the end of each line, which
        // trimming the value removes.
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition")
                splitHeaderValue(value, &disposition);
            else if (name == "content-type")
                partType = value;
        }
        if (!disposition.contains("name"))
            continue;
        const QString name = QString::fromUtf8(disposition.value("name"));
        // The parameter's presence decides, not its value, so a part with an empty file name is
        // still listed as a file.
        if (disposition.contains("filename")) {
            files->append(FilePart{name, QString::fromUtf8(disposition.value("filename")),
                                   QString::fromUtf8(partType), content});
        } else {
            addField(*form, name, QString::fromUtf8(content));
        }
    }
}

} // namespace devserver
