/*
 * Checks the wire form of the web host's messages: what encode writes, WebHostReader must give
 * back, and damaged input must be refused. On the wire a message is a four-byte big-endian length
 * and a payload, which opens with one byte of type and four of page, so the fields start at
 * payload byte 5. The first test feeds encoded messages byte by byte, then several at once. The
 * second patches bytes in valid payloads and frames them again; its offsets depend on that layout
 * and must change with it.
 */
#include "platform/ui/WebHostReader.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using platform::WebHostMessage;
using platform::WebHostReader;
using Type = WebHostMessage::Type;
using Input = WebHostMessage::Input;

// Builds a message for page 7, the number the first test expects back. The fill is optional and
// tested before use, because calling an empty std::function throws.
WebHostMessage message(Type type, const std::function<void(WebHostMessage &)> &fill = {})
{
    WebHostMessage m;
    m.type = type;
    m.page = 7;
    if (fill)
        fill(m);
    return m;
}

// A payload with its length in front, as the wire carries it.
QByteArray framed(const QByteArray &payload)
{
    QByteArray length(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), length.data());
    return length + payload;
}

// The payload without its length. A test that damages it passes it through framed again, so the
// new length matches and the refusal comes from the contents.
QByteArray payloadOf(const WebHostMessage &m) { return m.encode().mid(4); }

} // namespace

// Every kind of message, written and read back through the reader a byte at a time, is the
// message that was written, to the pixel and the character.
TEST(WebHostMessageTest, EveryKindReadsBackAsWrittenWhateverTheReadsSplit)
{
    // Width and height differ and one corner pixel has its own colour, so swapped sides or a
    // mirrored picture would show up in the comparison.
    QImage picture(3, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(10, 20, 30));
    picture.setPixel(2, 1, qRgb(200, 100, 50));
    picture.setDevicePixelRatio(2);
    struct Case {
        const char *name;
        WebHostMessage m;
    };
    const QList<Case> cases{
        {"make page", message(Type::MakePage, [](auto &m) { m.size = {320, 568}; m.ratio = 2; m.colour = 0x80ff0000u; })},
        {"drop page", message(Type::DropPage)},
        {"load", message(Type::Load, [](auto &m) { m.url = QUrl("http://127.0.0.1:8080/view/front/a.html?x=中"); })},
        {"set html", message(Type::SetHtml, [](auto &m) { m.text = "<p>校园安全</p>"; m.url = QUrl("http://h/"); })},
        {"stop", message(Type::Stop)},
        {"resize", message(Type::Resize, [](auto &m) { m.size = {375, 0}; })},
        {"background", message(Type::Background, [](auto &m) { m.colour = 0xffffffffu; })},
        {"zoom", message(Type::Zoom, [](auto &m) { m.ratio = 0.5; })},
        {"run script", message(Type::RunScript, [](auto &m) { m.call = 42; m.text = "document.title"; })},
        {"mouse double-click", message(Type::Mouse, [](auto &m) {
             // A fraction and a negative number: a wire that rounded positions or dropped their
             // sign would fail here.
             m.input = Input::DoubleClick;
             m.position = {10.5, -3};
             m.button = 1;
             m.buttons = 1;
             m.modifiers = 0x04000000;
         })},
        {"wheel", message(Type::Wheel, [](auto &m) { m.position = {1, 2}; m.delta = {0, -120}; })},
        {"key release", message(Type::Key, [](auto &m) {
             m.input = Input::Release;
             m.key = Qt::Key_A;
             m.text = "a";
             m.autoRepeat = true;
         })},
        {"input method commit", message(Type::Key, [](auto &m) { m.input = Input::Commit; m.text = "中文"; })},
        {"focus", message(Type::Focus, [](auto &m) { m.flag = true; })},
        {"started", message(Type::Started)},
        {"finished", message(Type::Finished, [](auto &m) { m.flag = false; })},
        {"url changed", message(Type::UrlChanged, [](auto &m) { m.url = QUrl("about:blank"); })},
        {"frame", message(Type::Frame, [&](auto &m) { m.image = picture; })},
        {"empty frame", message(Type::Frame)},
        {"script result object", message(Type::ScriptResult, [](auto &m) {
             // QVariant compares numbers by value across numeric types, so the 1 may come back
             // from JSON as another type than int.
             m.call = 3;
             m.value = QVariantMap{{"a", 1}, {"b", QVariantList{"x", true}}};
         })},
        {"script result none", message(Type::ScriptResult, [](auto &m) { m.call = 4; })},
        {"alert", message(Type::Alert, [](auto &m) { m.text = "报名成功"; })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray wire = c.m.encode();
        WebHostReader reader;
        // Incomplete is expected after the last byte too: it means that the reader can take more,
        // not that no message is ready. Finished messages are collected with takeMessages.
        for (char byte : wire)
            ASSERT_EQ(reader.feed(QByteArray(1, byte)), WebHostReader::State::Incomplete);
        const QList<WebHostMessage> read = reader.takeMessages();
        ASSERT_EQ(read.size(), 1);
        const WebHostMessage &m = read.first();
        EXPECT_EQ(m.type, c.m.type);
        EXPECT_EQ(m.page, 7u);
        // Comparing the bytes also covers encoded fields that have no check of their own here,
        // such as size, colour and buttons.
        EXPECT_EQ(m.encode(), wire) << "written again, it is not the same bytes";
        EXPECT_EQ(m.text, c.m.text);
        EXPECT_EQ(m.url, c.m.url);
        EXPECT_EQ(m.value, c.m.value);
        EXPECT_EQ(m.image, c.m.image);
        EXPECT_EQ(m.image.devicePixelRatio(), c.m.image.devicePixelRatio());
    }

    // Several messages in one read come out in order.
    WebHostReader reader;
    // These are positions in the list above: 0 is the page made, 8 the script with call 42, 21 the
    // alert. A case inserted before them shifts them.
    reader.feed(cases.at(0).m.encode() + cases.at(8).m.encode() + cases.at(21).m.encode());
    const QList<WebHostMessage> read = reader.takeMessages();
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(0).type, Type::MakePage);
    EXPECT_EQ(read.at(1).call, 42u);
    EXPECT_EQ(read.at(2).text, "报名成功");
}

// What the other side cannot have meant refuses the connection for good: nothing read before
// the bad message is lost, nothing after it is read.
TEST(WebHostMessageTest, BadInputRefusesTheConnectionForGood)
{
    const WebHostMessage good = message(Type::Stop);
    QImage square(2, 2, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::red);
    const QByteArray frame = payloadOf(message(Type::Frame, [&](auto &m) { m.image = square; }));
    QByteArray wrongSize = frame;
    // The width follows the five bytes of type and page, and its fourth byte is the lowest. At
    // four bytes a pixel, 3 by 2 needs 24 bytes where 2 by 2 gave 16.
    wrongSize[5 + 3] = 3; // the width says 3 where 2 were sent
    QByteArray nanPosition = payloadOf(message(Type::Mouse, [](auto &m) { m.position = {1, 1}; }));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Byte 5 is the kind of input, so the horizontal position fills bytes 6 to 13.
    qToBigEndian(nan, nanPosition.data() + 6);
    QByteArray mouseCommit = payloadOf(message(Type::Mouse));
    mouseCommit[5] = char(Input::Commit);
    QByteArray keyMove = payloadOf(message(Type::Key));
    keyMove[5] = char(Input::Move);
    QByteArray notJson = payloadOf(message(Type::ScriptResult, [](auto &m) { m.call = 1; m.value = 5; }));
    notJson.chop(1); // the JSON loses its closing bracket, the length before it still fits
    QByteArray wrongJsonLength = notJson;
    // The call takes bytes 5 to 8 and the JSON's length bytes 9 to 12, so the JSON is what remains
    // after 13. With the length corrected for the lost byte, the refusal has to come from reading
    // the JSON, not from fields cut short.
    qToBigEndian(quint32(notJson.size() - 9 - 4), wrongJsonLength.data() + 9);

    struct Case {
        const char *name;
        QByteArray wire;
    };
    // The first case is a bare length with no payload, so it must be refused on the number alone,
    // without waiting for more. In the others the outer length matches the payload; otherwise a
    // shortened one would only leave the reader Incomplete.
    const QList<Case> cases{
        {"a length over the limit", QByteArray::fromHex("ffffffff")},
        {"an empty payload", framed({})},
        {"type 0", framed(QByteArray::fromHex("0000000007"))},
        {"a type after the last", framed(QByteArray(1, char(WebHostMessage::kLastType + 1)) + QByteArray(4, 0))},
        {"a byte after the fields", framed(payloadOf(good) + "x")},
        {"fields cut short", framed(payloadOf(message(Type::Zoom, [](auto &m) { m.ratio = 1; })).chopped(2))},
        {"a frame whose pixels do not fill it", framed(wrongSize)},
        {"a position that is not a number", framed(nanPosition)},
        {"a mouse input that is a key's", framed(mouseCommit)},
        {"a key input that is the mouse's", framed(keyMove)},
        {"a zoom of nothing", framed(payloadOf(message(Type::Zoom, [](auto &m) { m.ratio = 0; })))},
        {"a page of negative size", framed(payloadOf(message(Type::Resize, [](auto &m) { m.size = {-1, 10}; })))},
        {"a script result that is not JSON", framed(wrongJsonLength)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal is permanent, so each case needs a reader of its own.
        WebHostReader reader;
        ASSERT_EQ(reader.feed(good.encode()), WebHostReader::State::Incomplete);
        EXPECT_EQ(reader.feed(c.wire), WebHostReader::State::Refused);
        EXPECT_EQ(reader.feed(good.encode()), WebHostReader::State::Refused);
        const QList<WebHostMessage> read = reader.takeMessages();
        ASSERT_EQ(read.size(), 1) << "the good message before the bad one";
        EXPECT_EQ(read.first().type, Type::Stop);
    }
}
