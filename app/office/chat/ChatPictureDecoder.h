#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes a chat picture's bytes into what a conversation shows of it: the picture, no
// larger than a bound (it is drawn as a thumbnail and at most full screen). Safe on any
// thread. Counts its decodes, so whoever keeps the results can be held to decoding each
// picture once.
class ChatPictureDecoder {
public:
    // The picture, scaled down (keeping its proportions) to fit within bound when larger;
    // a null image when the image reader refuses the bytes.
    static QImage decode(const QByteArray &bytes, QSize bound);
    // Decodes attempted in this process, refused ones included.
    static int decodes();
};
