/*
 * Converts between bytes and Base64 text by hand, three bytes to four characters and back. The
 * encoder pads a short last group and can break lines; the decoder collects alphabet values in
 * groups of four and settles an incomplete group after its loop.
 */
#include "Tool/DataBase64Additions.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char16_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

QString DataBase64Additions::base64EncodingWithLineLength(const QByteArray &data, quint32 lineLength)
{
    QByteArray out;
    // Rounds up to whole groups, so 5 bytes reserve 8 characters. The part for line breaks is only
    // an estimate; the array grows when it needs more.
    out.reserve((data.size() + 2) / 3 * 4 + (lineLength ? data.size() / lineLength + 1 : 0));
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    quint32 onLine = 0;
    for (qsizetype i = 0; i < n; i += 3) {
        const qsizetype left = n - i;
        const unsigned b0 = bytes[i];
        // Missing bytes count as zero bits, and "=" takes the place of characters made of them
        // alone: the single byte 0x41 gives "QQ==".
        const unsigned b1 = left > 1 ? bytes[i + 1] : 0;
        const unsigned b2 = left > 2 ? bytes[i + 2] : 0;
        out.append(kAlphabet[b0 >> 2]);
        out.append(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        out.append(left > 1 ? kAlphabet[((b1 & 0x0f) << 2) | (b2 >> 6)] : '=');
        out.append(left > 2 ? kAlphabet[b2 & 0x3f] : '=');
        onLine += 4;
        // Only whole groups are counted, so a line length of 6 breaks after 8 characters.
        if (lineLength > 0 && onLine >= lineLength) {
            out.append('\n');
            onLine = 0;
        }
    }
    return QString::fromLatin1(out);
}

std::optional<QByteArray> DataBase64Additions::dataWithBase64EncodedString(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 3);
    int group[4];
    int inGroup = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == '=')
            break;
        const int v = valueOf(c);
        if (v < 0)
            continue;
        group[inGroup++] = v;
        if (inGroup == 4) {
            // "QUJD" has the values 16, 20, 9, 3 and gives the bytes 65, 66, 67. The masks drop
            // the bits already used in the byte before.
            out.append(char((group[0] << 2) | (group[1] >> 4)));
            out.append(char(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
            out.append(char(((group[2] & 0x03) << 6) | group[3]));
            inGroup = 0;
        }
    }
    // What stands before the "=" (or the end): two characters give a byte, three give two.
    if (inGroup >= 2)
        out.append(char((group[0] << 2) | (group[1] >> 4)));
    // A single character left over holds six bits, too few for a byte, and is dropped.
    if (inGroup == 3)
        out.append(char(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
    return out;
}
