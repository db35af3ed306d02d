#include "Tool/SafeFileName.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QUrl>

namespace {

// What one file name may take on the file systems the application runs on.
constexpr qsizetype kMaxNameBytes = 255;
// Room left for a suffix and for the temporary name a download writes beside the target.
constexpr qsizetype kMaxPartsBytes = 160;

bool isIdentityCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

QString escapedPart(const QString &part)
{
    const QByteArray bytes = part.toUtf8();
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        if (isIdentityCharacter(c))
            out += QLatin1Char(c);
        else
            out += QString::asprintf("%%%02X", unsigned(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace

bool SafeFileName::isSafe(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
        // A lone surrogate cannot be written as a file name on disk.
        if (c.isSurrogate())
            return false;
    }
    return name.toUtf8().size() <= kMaxNameBytes;
}

QString SafeFileName::lastSegment(const QString &address)
{
    // Split where the address itself has separators, then resolve the escapes: an escaped
    // separator stays inside the segment, where the check refuses it.
    const QString path = QUrl(address).path(QUrl::FullyEncoded);
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    return isSafe(name) ? name : QString();
}

QString SafeFileName::lastSegmentAsWritten(const QString &address)
{
    const QString written = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    if (!isSafe(written) || !isSafe(QUrl::fromPercentEncoding(written.toUtf8())))
        return {};
    return written;
}

QString SafeFileName::suffixOf(const QString &address)
{
    const QString name = lastSegment(address);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QString suffix = name.mid(dot + 1);
    if (suffix.isEmpty() || suffix.size() > 8)
        return {};
    for (const QChar c : suffix)
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return {};
    return suffix;
}

QString SafeFileName::fromParts(const QStringList &parts, const QString &suffix)
{
    if (parts.isEmpty())
        return {};
    QStringList escaped;
    for (const QString &part : parts) {
        if (part.isEmpty())
            return {};
        escaped.append(escapedPart(part));
    }
    QString name = escaped.join(QLatin1Char('_'));
    if (name.size() > kMaxPartsBytes) {
        // "~" never appears in the escaped form, so a digest never meets a literal name.
        QCryptographicHash digest(QCryptographicHash::Sha1);
        for (const QString &part : escaped) {
            digest.addData(part.toUtf8());
            digest.addData(QByteArrayView("_"));
        }
        name = QLatin1Char('~') + QString::fromLatin1(digest.result().toHex());
    }
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return isSafe(name) ? name : QString();
}

QString SafeFileName::inFolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || !isSafe(name))
        return {};
    return folder + QLatin1Char('/') + name;
}
