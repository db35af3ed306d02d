/*
 * Writes an animated GIF: header, one shared colour table and a loop marker, then for each frame a
 * timing block, an image header and its LZW-packed pixels. The frames are checked before anything
 * is written, and the packer relies on that, as it reads the first symbol without looking at the
 * size.
 */
#include "devserver/services/GifEncoder.h"

#include <QHash>

namespace devserver {

namespace {

// GIF stores 16-bit numbers with the low byte first.
void word(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Variable-length LZW with 8-bit symbols, written in sub-blocks of at most 255 bytes.
void lzw(const QByteArray &symbols, QByteArray &out)
{
    const int clear = 256;
    const int end = 257;
    // The codes 0 to 255 are the symbols themselves, 256 and 257 are taken, and so 258 is the
    // first free one, which needs nine bits.
    int codeSize = 9;
    int maxCode = end;
    QHash<int, int> table; // (prefix << 8 | symbol) -> code
    QByteArray packed;
    quint32 bits = 0;
    int count = 0;
    // Codes are packed from the lowest bit up. At most 7 bits wait here before a code of up to 12
    // is added, so 32 bits are enough.
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += codeSize;
        while (count >= 8) {
            packed.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    put(clear);
    int prefix = uchar(symbols.at(0));
    for (qsizetype i = 1; i < symbols.size(); ++i) {
        const int symbol = uchar(symbols.at(i));
        // The symbol fills the low eight bits, so different pairs cannot share a key.
        const int key = prefix << 8 | symbol;
        const auto it = table.constFind(key);
        if (it != table.constEnd()) {
            prefix = it.value();
            continue;
        }
        // The run is no longer in the table: its code goes out and the longer run gets the next
        // one. The symbols 1 1 1 1 become 256, 1, 258, 1, 257, where 258 stands for "1 1".
        put(prefix);
        ++maxCode;
        table.insert(key, maxCode);
        // Code 512 is the first that does not fit nine bits, so the width grows as soon as it is
        // assigned.
        if (maxCode >= (1 << codeSize))
            ++codeSize;
        // GIF codes have at most 12 bits. The clear code still goes out at the old width, then
        // both sides start again at nine bits.
        if (maxCode == 4095) {
            put(clear);
            table.clear();
            codeSize = 9;
            maxCode = end;
        }
        prefix = symbol;
    }
    put(prefix);
    put(end);
    if (count > 0)
        packed.append(char(bits & 0xFF));
    out.append(char(8));
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const int n = int(qMin<qsizetype>(255, packed.size() - at));
        out.append(char(n));
        out.append(packed.mid(at, n));
    }
    // A sub-block of length zero ends the image data.
    out.append(char(0));
}

} // namespace

QByteArray GifEncoder::encode(int width, int height, const QList<quint32> &palette,
                              const QList<QByteArray> &frames, int delayCentiseconds)
{
    // Sizes are written as 16-bit words, so larger ones cannot be stored.
    if (frames.isEmpty() || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return {};
    for (const QByteArray &frame : frames) {
        if (frame.size() != qsizetype(width) * height)
            return {};
    }
    QByteArray out("GIF89a");
    word(out, width);
    word(out, height);
    out.append(char(0xF7)); // global table of 256 colours
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        // The transparent entry is written black even if the palette has a colour there.
        const quint32 c = i < palette.size() && i != kTransparent ? palette[i] : 0;
        out.append(char((c >> 16) & 0xFF));
        out.append(char((c >> 8) & 0xFF));
        out.append(char(c & 0xFF));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QByteArray &frame : frames) {
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x09)); // restore to background, transparent colour given
        word(out, delayCentiseconds);
        out.append(char(kTransparent));
        out.append(char(0));
        out.append(char(0x2C));
        word(out, 0);
        word(out, 0);
        word(out, width);
        word(out, height);
        // No colour table of its own and no interlacing.
        out.append(char(0));
        lzw(frame, out);
    }
    out.append(char(0x3B));
    return out;
}

} // namespace devserver
