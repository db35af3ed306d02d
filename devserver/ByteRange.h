#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace devserver {

// One "Range" request header read against a body of `total` bytes. Only single byte
// ranges are served: "bytes=A-B", "bytes=A-" and "bytes=-N" (the last N bytes). Anything
// else (another unit, several ranges, a malformed or reversed range, numbers too long to
// be sizes) is ignored, as a server may, and the whole body is sent.
struct ByteRange {
    enum class Outcome {
        Whole,         // no usable Range header: 200 with the whole body
        Partial,       // 206 with bytes first..last (inclusive)
        Unsatisfiable, // 416: the range starts at or past the end
    };

    Outcome outcome = Outcome::Whole;
    qint64 first = 0;
    qint64 last = -1;

    qint64 length() const { return last - first + 1; }

    static ByteRange parse(const QByteArray &header, qint64 total);
};

} // namespace devserver
