// Chat message bodies as they arrive from other clients: any text is read as a picture,
// voice or text body without harm; a voice body's stamp is always thirteen digits (it names
// a file); Base64 written with any line length reads back to the same bytes.
#include "FuzzHome.h"

#include "Tool/DataBase64Additions.h"
#include "office/chat/ChatMessageBody.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString body = QString::fromUtf8(bytes);

    ChatMessageBody::picturePayload(body);
    ChatMessageBody::preview(body);
    ChatMessageBody::contentHeight(body, 17);
    if (const auto voice = ChatMessageBody::voicePayload(body)) {
        if (voice->stamp.size() != ChatMessageBody::kStampLength)
            fuzzsupport::fail("voice stamp length", voice->stamp.toUtf8());
        for (const QChar c : voice->stamp)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                fuzzsupport::fail("voice stamp not digits", voice->stamp.toUtf8());
    }
    DataBase64Additions::dataWithBase64EncodedString(body);

    const quint32 lineLength = size > 0 ? data[0] % 100 : 0;
    const auto back = DataBase64Additions::dataWithBase64EncodedString(
        DataBase64Additions::base64EncodingWithLineLength(bytes, lineLength));
    if (!back || *back != bytes)
        fuzzsupport::fail("Base64 round trip", bytes);
    if (ChatMessageBody::picturePayload(ChatMessageBody::pictureBody(bytes)).value_or(QByteArray()) != bytes && !bytes.isEmpty())
        fuzzsupport::fail("picture body round trip", bytes);
    return 0;
}
