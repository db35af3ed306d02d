/*
 * Packs JPEG and clip bytes into marked text bodies and takes them apart again by fixed character
 * offsets, not by searching for the terminator. The payload readers want the prefix, a least
 * length and decoded bytes, while preview looks at the prefix alone, so a body whose payload does
 * not decode is still previewed as a picture or a clip.
 */
#include "office/chat/ChatMessageBody.h"

#include "Tool/DataBase64Additions.h"

QString ChatMessageBody::pictureBody(const QByteArray &jpeg)
{
    return imagePrefix() + DataBase64Additions::base64Encoding(jpeg) + terminator();
}

QString ChatMessageBody::voiceBody(const QByteArray &clip, const QString &stamp)
{
    return audioPrefix() + DataBase64Additions::base64Encoding(clip) + terminator() + stamp;
}

std::optional<QString> ChatMessageBody::picturePayloadText(const QString &body)
{
    if (body.size() < kMinPictureBody || !body.startsWith(imagePrefix()))
        return std::nullopt;
    // The prefix is 10 characters and the terminator 4, hence 14: the shortest accepted body, 15
    // characters, gives one character of payload.
    return body.mid(10, body.size() - 14);
}

std::optional<QByteArray> ChatMessageBody::picturePayload(const QString &body)
{
    const auto text = picturePayloadText(body);
    if (!text)
        return std::nullopt;
    auto data = DataBase64Additions::dataWithBase64EncodedString(*text);
    if (!data || data->isEmpty())
        return std::nullopt;
    return data;
}

std::optional<ChatMessageBody::Voice> ChatMessageBody::voicePayload(const QString &body)
{
    if (body.size() < kMinVoiceBody || !body.startsWith(audioPrefix()))
        return std::nullopt;
    const QString stamp = body.right(kStampLength);
    for (const QChar c : stamp) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // 27 is the prefix's 10, the terminator's 4 and the stamp's 13: a body of 127 characters has
    // 100 of Base64, starting at 10.
    auto clip = DataBase64Additions::dataWithBase64EncodedString(body.mid(10, body.size() - 27));
    if (!clip || clip->isEmpty())
        return std::nullopt;
    return Voice{*clip, stamp};
}

QString ChatMessageBody::preview(const QString &body)
{
    if (body.startsWith(imagePrefix()))
        return QStringLiteral("[图片]");
    if (body.startsWith(audioPrefix()))
        return QStringLiteral("[语音]");
    return body;
}

int ChatMessageBody::contentHeight(const QString &body, int textHeight)
{
    // Audio is tested first, so the row height follows the prefix even when the clip does not
    // decode.
    if (body.startsWith(audioPrefix()))
        return 35;
    if (body.endsWith(QLatin1String(".jpg")) || body.startsWith(imagePrefix()))
        return 30;
    return textHeight;
}
