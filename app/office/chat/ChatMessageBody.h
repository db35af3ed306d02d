#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The chat's message bodies. A picture body is "<!--image>" + Base64 of a JPEG + "<-->"; a
// voice body is "<!--audio>" + Base64 of an Ogg Speex clip + "<-->" + the clip's 13-digit
// stamp (milliseconds at the start of recording, which names its file). Anything else is
// text. Reading is lenient in the Base64 (characters outside the alphabet are skipped) and
// strict in what could reach the file system: a voice stamp that is not 13 digits makes the
// body plain text, so a received body can never name a file outside the voice folder.
class ChatMessageBody {
public:
    static QString imagePrefix() { return QStringLiteral("<!--image>"); }
    static QString audioPrefix() { return QStringLiteral("<!--audio>"); }
    static QString terminator() { return QStringLiteral("<-->"); }
    static constexpr int kMinPictureBody = 15;
    static constexpr int kMinVoiceBody = 28;
    static constexpr int kStampLength = 13;

    static QString pictureBody(const QByteArray &jpeg);
    static QString voiceBody(const QByteArray &clip, const QString &stamp);

    // The Base64 text between prefix and terminator of a picture body; nothing when the
    // body is not one or is too short.
    static std::optional<QString> picturePayloadText(const QString &body);
    // The decoded picture; nothing when the payload decodes to no bytes.
    static std::optional<QByteArray> picturePayload(const QString &body);

    struct Voice {
        QByteArray clip;
        QString stamp;
    };
    static std::optional<Voice> voicePayload(const QString &body);

    // The recent chats' preview: "[图片]", "[语音]" or the body itself.
    static QString preview(const QString &body);
    // The height of a row's content: 35 for a voice body, 30 for a picture (or text ending
    // in ".jpg"), else the text's own height.
    static int contentHeight(const QString &body, int textHeight);
};
