// File names from outside data: any address or code becomes either no name at all or one
// entry of its folder. A name is never empty, "." or "..", never holds a separator, and the
// path joined from it resolves to a file directly inside the folder; names from distinct
// lists of parts differ.
#include "FuzzHome.h"

#include "Tool/SafeFileName.h"

#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

namespace {

const QString kFolder = QStringLiteral("/anlan/Library/Caches/Download");

void checkName(const QString &name, const char *what)
{
    if (name.isEmpty())
        return;
    if (!SafeFileName::isSafe(name) || name == QStringLiteral(".") || name == QStringLiteral("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        fuzzsupport::fail(what, name.toUtf8());
    const QString path = SafeFileName::inFolder(kFolder, name);
    if (path.isEmpty() || QFileInfo(QDir::cleanPath(path)).dir().path() != kFolder)
        fuzzsupport::fail(what, path.toUtf8());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::setUpOnce();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    checkName(SafeFileName::lastSegment(text), "last segment");
    checkName(SafeFileName::lastSegmentAsWritten(text), "last segment as written");
    const QString suffix = SafeFileName::suffixOf(text);
    if (suffix.size() > 8 || suffix.contains(QLatin1Char('/')) || suffix.contains(QLatin1Char('.')))
        fuzzsupport::fail("suffix", suffix.toUtf8());

    // The text split at "|" into parts: a name from them, and from the same parts moved by
    // one boundary, which must differ.
    const QStringList parts = text.split(QLatin1Char('|'));
    const QString name = SafeFileName::fromParts(parts, suffix);
    checkName(name, "name from parts");
    bool anyEmpty = false;
    for (const QString &p : parts)
        anyEmpty = anyEmpty || p.isEmpty();
    if (name.isEmpty() != anyEmpty)
        fuzzsupport::fail("a name from parts is empty exactly when a part is", text.toUtf8());
    if (parts.size() >= 2 && !parts.at(0).isEmpty()) {
        QStringList moved = parts;
        moved[1].prepend(moved[0].back());
        moved[0].chop(1);
        const QString other = SafeFileName::fromParts(moved, suffix);
        if (!name.isEmpty() && !other.isEmpty() && other == name)
            fuzzsupport::fail("distinct parts share a name", text.toUtf8());
    }
    return 0;
}
