// The text tools: any bytes written as Base64 (also broken into lines) decode back to
// themselves, and any text decodes without harm; the version order is antisymmetric and
// irreflexive (never both newer, never newer than itself).
#include "FuzzHome.h"

#include "Tool/Base64.h"
#include "account/AppVersionCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    Base64::decodeString(QString::fromLatin1(bytes));
    if (!bytes.isEmpty()) {
        const QByteArray encoded = bytes.toBase64();
        if (Base64::decodeString(QString::fromLatin1(encoded)) != bytes)
            fuzzsupport::fail("Base64 round trip", encoded);
        QByteArray lines;
        for (qsizetype i = 0; i < encoded.size(); i += 64)
            lines += encoded.mid(i, 64) + (i % 128 ? "\r\n" : "\n");
        if (Base64::decodeString(QString::fromLatin1(lines)) != bytes)
            fuzzsupport::fail("Base64 round trip with line breaks", lines);
    }

    const qsizetype bar = bytes.indexOf('|');
    const QString a = QString::fromUtf8(bar < 0 ? bytes : bytes.left(bar));
    const QString b = QString::fromUtf8(bar < 0 ? QByteArray() : bytes.mid(bar + 1));
    if (AppVersionCheck::isStoreVersionNewer(a, b) && AppVersionCheck::isStoreVersionNewer(b, a))
        fuzzsupport::fail("both versions are newer than the other", bytes);
    if (AppVersionCheck::isStoreVersionNewer(a, a))
        fuzzsupport::fail("a version is newer than itself", bytes);
    return 0;
}
