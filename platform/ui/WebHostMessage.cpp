/*
 * Turns a message into its wire frame and back. Encoding writes the type, the page id and then the
 * fields that the type selects; decoding reads them in the same order, so a change to one switch
 * needs the matching change in the other. Images and script results pass through helper pairs that
 * give them a fixed form on the wire. Decoding also checks ranges, and yields a message only when
 * the payload is used up exactly.
 */
#include "platform/ui/WebHostMessage.h"

#include <QDataStream>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QtEndian>

namespace platform {

namespace {

// Set on the stream in both directions: how Qt types such as QUrl and QString are laid out depends
// on it, so writer and reader must agree.
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_4;
// Frames wider or taller than this are refused (see kMaxPayload).
constexpr quint32 kMaxSide = 4096;

using Type = WebHostMessage::Type;

void writeImage(QDataStream &out, const QImage &image)
{
    // One fixed format means four bytes per pixel, which readImage() relies on; the format itself
    // is not sent.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const quint32 width = quint32(pixels.width()), height = quint32(pixels.height());
    out << width << height << double(pixels.devicePixelRatio());
    // Rows tightly packed, whatever the image's own stride.
    QByteArray bytes(qsizetype(width) * qsizetype(height) * 4, Qt::Uninitialized);
    for (quint32 y = 0; y < height; ++y)
        memcpy(bytes.data() + qsizetype(y) * width * 4, pixels.constScanLine(int(y)), size_t(width) * 4);
    out << bytes;
}

bool readImage(QDataStream &in, QImage &image)
{
    quint32 width = 0, height = 0;
    double ratio = 1;
    QByteArray bytes;
    in >> width >> height >> ratio >> bytes;
    // Bounding both sides first keeps the size computed below small, at most 4096 × 4096 × 4 =
    // 67108864 bytes. The ratio test is negated so that NaN, which fails every comparison, is
    // refused too.
    if (in.status() != QDataStream::Ok || width > kMaxSide || height > kMaxSide || !(ratio >= 0.25 && ratio <= 8))
        return false;
    // The row copies below trust this match: a 2 × 3 image must bring exactly 24 bytes.
    if (bytes.size() != qsizetype(width) * qsizetype(height) * 4)
        return false;
    // An empty image is a valid frame and comes out as a null QImage.
    if (width == 0 || height == 0) {
        image = QImage();
        return true;
    }
    QImage out(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    for (quint32 y = 0; y < height; ++y)
        memcpy(out.scanLine(int(y)), bytes.constData() + qsizetype(y) * width * 4, size_t(width) * 4);
    out.setDevicePixelRatio(ratio);
    image = out;
    return true;
}

// A script's result travels as JSON: an array of the one value, or nothing for no value.
QByteArray valueText(const QVariant &value)
{
    if (!value.isValid())
        return {};
    // A JSON document holds an array or an object at its top, so a bare value needs the wrapping:
    // 7 travels as [7]. A null result becomes [null], which stays distinct from the empty text for
    // no value.
    return QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
}

bool readValue(const QByteArray &text, QVariant &value)
{
    if (text.isEmpty()) {
        value = QVariant();
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return false;
    value = doc.array().first().toVariant();
    return true;
}

// Works on the raw byte, by the enum's order: a mouse message may carry 0 to 3 (Press to
// DoubleClick), a key message only 0, 2 or 4, so Move and DoubleClick are refused there.
bool knownInput(quint8 input, Type type)
{
    if (type == Type::Mouse)
        return input <= quint8(WebHostMessage::Input::DoubleClick);
    return input == quint8(WebHostMessage::Input::Press) || input == quint8(WebHostMessage::Input::Release)
        || input == quint8(WebHostMessage::Input::Commit);
}

} // namespace

QByteArray WebHostMessage::encode() const
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    out << quint8(type) << page;
    switch (type) {
    case Type::MakePage:
        out << size << ratio << colour;
        break;
    case Type::Load:
    case Type::UrlChanged:
        out << url;
        break;
    case Type::SetHtml:
        out << text << url;
        break;
    case Type::Resize:
        out << size;
        break;
    case Type::Background:
        out << colour;
        break;
    case Type::Zoom:
        out << ratio;
        break;
    case Type::RunScript:
        out << call << text;
        break;
    case Type::Mouse:
        out << quint8(input) << position << button << buttons << modifiers;
        break;
    case Type::Wheel:
        out << position << delta << buttons << modifiers;
        break;
    case Type::Key:
        out << quint8(input) << key << modifiers << text << autoRepeat;
        break;
    case Type::Focus:
    case Type::Finished:
        out << flag;
        break;
    case Type::Alert:
        out << text;
        break;
    case Type::Frame:
        writeImage(out, image);
        break;
    case Type::ScriptResult:
        out << call << valueText(value);
        break;
    case Type::DropPage:
    case Type::Stop:
    case Type::Started:
        break;
    }
    // The length counts the payload alone. A Stop message has one byte of type and four of page
    // id, so its prefix says 5 and the frame is 9 bytes long.
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

std::optional<WebHostMessage> WebHostMessage::decode(const QByteArray &payload)
{
    QDataStream in(payload);
    in.setVersion(kVersion);
    WebHostMessage m;
    quint8 type = 0;
    in >> type >> m.page;
    // Checked before the cast, so the switch below only meets declared types; 0 is not one of
    // them.
    if (in.status() != QDataStream::Ok || type < 1 || type > kLastType)
        return std::nullopt;
    m.type = Type(type);
    quint8 input = 0;
    QByteArray value;
    bool fieldsOk = true;
    // Reads are not checked one by one: a failed stream status sticks, so the test after the
    // switch catches a short payload in whichever field it ended.
    switch (m.type) {
    case Type::MakePage:
        in >> m.size >> m.ratio >> m.colour;
        // Negative sides are ruled out before the unsigned comparison. Zero is allowed, and a NaN
        // ratio fails both of its bounds.
        fieldsOk = m.size.width() >= 0 && m.size.height() >= 0 && quint32(m.size.width()) <= kMaxSide &&
                   quint32(m.size.height()) <= kMaxSide && m.ratio >= 0.25 && m.ratio <= 8;
        break;
    case Type::Load:
    case Type::UrlChanged:
        in >> m.url;
        break;
    case Type::SetHtml:
        in >> m.text >> m.url;
        break;
    case Type::Resize:
        in >> m.size;
        fieldsOk = m.size.width() >= 0 && m.size.height() >= 0 && quint32(m.size.width()) <= kMaxSide &&
                   quint32(m.size.height()) <= kMaxSide;
        break;
    case Type::Background:
        in >> m.colour;
        break;
    case Type::Zoom:
        in >> m.ratio;
        // Zoom shares the ratio field with MakePage but has a lower ceiling, 5 instead of 8.
        fieldsOk = m.ratio >= 0.25 && m.ratio <= 5;
        break;
    case Type::RunScript:
        in >> m.call >> m.text;
        break;
    case Type::Mouse:
        in >> input >> m.position >> m.button >> m.buttons >> m.modifiers;
        m.input = Input(input);
        // Infinite or NaN coordinates are refused here, so receivers get finite positions.
        fieldsOk = knownInput(input, m.type) && qIsFinite(m.position.x()) && qIsFinite(m.position.y());
        break;
    case Type::Wheel:
        in >> m.position >> m.delta >> m.buttons >> m.modifiers;
        fieldsOk = qIsFinite(m.position.x()) && qIsFinite(m.position.y());
        break;
    case Type::Key:
        in >> input >> m.key >> m.modifiers >> m.text >> m.autoRepeat;
        m.input = Input(input);
        fieldsOk = knownInput(input, m.type);
        break;
    case Type::Focus:
    case Type::Finished:
        in >> m.flag;
        break;
    case Type::Alert:
        in >> m.text;
        break;
    case Type::Frame:
        fieldsOk = readImage(in, m.image);
        break;
    case Type::ScriptResult:
        in >> m.call >> value;
        fieldsOk = in.status() == QDataStream::Ok && readValue(value, m.value);
        break;
    case Type::DropPage:
    case Type::Stop:
    case Type::Started:
        break;
    }
    // Exactly the fields of its type: no fewer, no more.
    if (!fieldsOk || in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return m;
}

} // namespace platform
