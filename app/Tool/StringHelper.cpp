/*
 * Converts short texts: trims them, turns names into Documents paths, codes and strictly decodes
 * Base64, and adds time stamps read from the Scheduler's clock.
 */
#include "Tool/StringHelper.h"

#include "Tool/DeviceDateFormat.h"
#include "Tool/PathComponents.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/Scheduler.h"

#include <QStringDecoder>

QString StringHelper::trimString(const QString &text)
{
    // QChar::isSpace covers the same characters as white space and line breaks: the
    // space separators, tab, LF, VT, FF, CR, NEL and the line and paragraph separators.
    return text.trimmed();
}

QString StringHelper::appendToDocumentDir(const QString &text)
{
    return PathComponents::append(platform::ApplicationHome::documents(), text);
}

QUrl StringHelper::appendToDocumentURL(const QString &text)
{
    return QUrl::fromLocalFile(appendToDocumentDir(text));
}

QString StringHelper::base64EncodedString(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

std::optional<QString> StringHelper::base64DecodeString(const QString &text)
{
    // toLatin1() has no defined result beyond Latin-1, so any non-ASCII character, which Base64
    // cannot contain, is refused first.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    // Without the abort flag Qt skips illegal characters and decodes the rest; with it, a single
    // one makes the answer nothing.
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Stateless makes a UTF-8 sequence cut off at the end an error instead of state held back for
    // a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = utf8.decode(decoded.decoded);
    if (utf8.hasError())
        return std::nullopt;
    if (result.isNull())
        result = QStringLiteral("");
    return result;
}

QString StringHelper::appendDateTime(const QString &text)
{
    // Whole seconds only: two calls with the same text within one second give the same name.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(platform::Scheduler::instance().nowMs());
    return text + DeviceDateFormat::format(now, QStringLiteral("yyyyMMddHHmmss"));
}
