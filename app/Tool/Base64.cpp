/*
 * Decodes Base64 text strictly, in two stages: the bytes are first checked against the alphabet
 * and the line breaks allowed, then mbed TLS measures the result and fills a buffer of that size.
 * A failure at either stage gives an empty array, so a caller cannot tell a refused text from an
 * empty one.
 */
#include "Tool/Base64.h"

#include <mbedtls/base64.h>

namespace {

// mbed TLS also lets spaces stand before a line end; this decoder does not.
bool onlyBase64AndLineBreaks(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
            || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
        if (alphabet || c == '\n')
            continue;
        // A CR counts only with its LF right behind it, so a lone CR, even as the last byte, falls
        // through to the refusal.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        return false;
    }
    return true;
}

} // namespace

QByteArray Base64::decodeString(const QString &text)
{
    const QByteArray source = text.toUtf8();
    if (source.isEmpty() || !onlyBase64AndLineBreaks(source))
        return {};
    const auto *src = reinterpret_cast<const unsigned char *>(source.constData());
    size_t needed = 0;
    // Without a destination the decoder only measures, so "buffer too small" is the good answer
    // here: "QUJD" sets needed to 3. Text of line breaks alone has nothing to decode and stops
    // here.
    const int probe = mbedtls_base64_decode(nullptr, 0, &needed, src, size_t(source.size()));
    if (probe != MBEDTLS_ERR_BASE64_BUFFER_TOO_SMALL || needed == 0)
        return {};
    QByteArray out(qsizetype(needed), Qt::Uninitialized);
    size_t written = 0;
    if (mbedtls_base64_decode(reinterpret_cast<unsigned char *>(out.data()), needed, &written, src,
                              size_t(source.size()))
        != 0)
        return {};
    out.truncate(qsizetype(written));
    return out;
}
