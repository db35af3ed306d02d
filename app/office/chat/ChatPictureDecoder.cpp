#include "office/chat/ChatPictureDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <atomic>

namespace {

std::atomic<int> g_decodes{0};

} // namespace

QImage ChatPictureDecoder::decode(const QByteArray &bytes, QSize bound)
{
    ++g_decodes;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A large picture is decoded straight to the size it is shown at (the JPEG reader
    // skips the detail), not decoded whole and scaled after.
    if (size.isValid() && bound.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    return reader.read();
}

int ChatPictureDecoder::decodes() { return g_decodes.load(); }
