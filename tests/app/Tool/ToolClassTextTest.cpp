// Size, duration, colour, JSON, stroke-point and face-code texts.
#include "Tool/ToolClass.h"
#include "platform/app/TaggedJson.h"
#include "support/HomeTest.h"

#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace {

// Compares the conversions between plain values and text with literal results: sizes, durations,
// colours, JSON, stroke points, face codes and joined strings. Two pairs are also run against each
// other: JSON that was written is parsed again, and formatted points are read back and formatted
// once more. How bad input is answered differs by function, from a zero value or black to an
// invalid QVariant, a missing optional or unchanged text, and callers have to know which.
TEST(ToolClassText, FileSizesSwitchUnitAtEachPowerOf1024)
{
    // The unit is chosen from the exact byte count before rounding, so one byte below a limit
    // shows as "1024.0K" and not "1.0M". G is the largest unit, which leaves 5 * 1024 G as
    // "5120.0G". The ULL suffix keeps that product from overflowing int.
    const struct { quint64 bytes; const char *text; } cases[] = {
        {0, "0.0B"},
        {1023, "1023.0B"},
        {1024, "1.0K"},
        {1536, "1.5K"},
        {1048575, "1024.0K"},
        {1048576, "1.0M"},
        {1073741823, "1024.0M"},
        {1073741824, "1.0G"},
        {5ULL * 1024 * 1024 * 1024 * 1024, "5120.0G"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToolClass::formateFileSizeStringWithFileSize(c.bytes), QString::fromLatin1(c.text))
            << c.bytes;
}

TEST(ToolClassText, DurationsCutToWholeSecondsWithUnboundedHours)
{
    // 3725.9 s is one hour, two minutes and 5.9 s, and the fraction is dropped, not rounded. Hours
    // do not wrap at 24: 360000 / 3600 gives 100. NaN has to end as zero time, as casting it
    // straight to an integer is undefined in C++.
    const struct { double seconds; const char *text; } cases[] = {
        {0, "00:00:00"},
        {59.99, "00:00:59"},
        {3725.9, "01:02:05"},
        {86399, "23:59:59"},
        {360000, "100:00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToolClass::formateTimeWithDuration(c.seconds), QString::fromLatin1(c.text))
            << c.seconds;
}

TEST(ToolClassText, ColoursFromHexText)
{
    // The pairs 1A, 2B and 3C are 26, 43 and 60. "1G" reads as 1, not 16, because reading stops at
    // the G. Text of the wrong length after the prefix is dropped gives black, which a caller
    // cannot tell from a real "000000".
    const struct { const char *text; int r, g, b; } cases[] = {
        {" #1a2b3c ", 26, 43, 60},
        {"0x1A2B3C", 26, 43, 60},
        {"\n1a2b3c\t", 26, 43, 60},
        {"5e5d5c", 94, 93, 92},
        {"FFFFFF", 255, 255, 255},
        {"1G2B3C", 1, 43, 60},   // a pair counts up to its first non-hex character
        {"G12B3C", 0, 43, 60},   // a pair that begins with no hex digit is 0
        {"#FFF", 0, 0, 0},       // too short
        {"1A2B3C4", 0, 0, 0},    // seven digits
        {"#0x1A2B3C", 0, 0, 0},  // "0x" is dropped only in front of "#"
        {"", 0, 0, 0},
    };
    for (const auto &c : cases) {
        const QColor colour = ToolClass::hexStringToColor(QString::fromLatin1(c.text));
        EXPECT_EQ(colour, QColor(c.r, c.g, c.b)) << c.text;
        // The black given for unusable text must be opaque too.
        EXPECT_EQ(colour.alpha(), 255) << c.text;
    }
}

TEST(ToolClassText, JsonTextToObjectsKeepsTypesAndRefusesBrokenText)
{
    const QVariant object = ToolClass::jsonStringToObject(
        QStringLiteral("{\"code\": 7, \"name\": \"禾木\", \"none\": null, \"list\": [1.5, true]}"));
    // Stops here on another type, since toMap() would turn it into an empty map and hide the cause
    // behind later failures.
    ASSERT_EQ(object.typeId(), QMetaType::QVariantMap);
    const QVariantMap map = object.toMap();
    EXPECT_EQ(map.value("code").toLongLong(), 7);
    EXPECT_EQ(map.value("name").toString(), QStringLiteral("禾木"));
    // JSON null is kept as a tagged value. A key that is absent would give an invalid QVariant
    // instead, so the two stay distinct.
    EXPECT_TRUE(platform::TaggedJson::isNull(map.value("none")));
    EXPECT_EQ(map.value("list").toList(), (QVariantList{1.5, true}));

    // Bare values at the top level are allowed.
    EXPECT_EQ(ToolClass::jsonStringToObject("42").toLongLong(), 42);
    EXPECT_EQ(ToolClass::jsonStringToObject(" \"text\" ").toString(), "text");
    EXPECT_TRUE(platform::TaggedJson::isNull(ToolClass::jsonStringToObject("null")));
    EXPECT_EQ(ToolClass::jsonStringToObject("[]").toList(), QVariantList{});

    // Nothing (an invalid QVariant, not JSON null) for text that is not one JSON value.
    for (const char *broken : {"", "{", "1, 2", "[1]]", "1]", "{\"a\":1} x", "'single'"})
        EXPECT_FALSE(ToolClass::jsonStringToObject(QString::fromLatin1(broken)).isValid()) << broken;
    // A null string is handled like an empty one: no value.
    EXPECT_FALSE(ToolClass::jsonStringToObject(QString()).isValid());
}

TEST(ToolClassText, ObjectsToPrettyJsonOnlyForArraysAndDictionaries)
{
    // Mixes a number, a number held as text and a tagged null, so the round trip below covers all
    // three.
    const QVariantList files{QVariantMap{{"fileCode", "f1"}, {"fileType", 2}},
                             QVariantMap{{"fileCode", "f2"}, {"fileType", "1"},
                                         {"gone", platform::TaggedJson::null()}}};
    const std::optional<QString> text = ToolClass::objectToJsonString(files);
    ASSERT_TRUE(text.has_value());
    EXPECT_GT(text->count('\n'), 4) << qPrintable(*text);
    // Four spaces for each level: the keys sit inside an object inside the array, hence eight.
    EXPECT_TRUE(text->contains(QStringLiteral("\n        \"fileCode\": \"f1\""))) << qPrintable(*text);
    // The parser may store 2 in another numeric type than int; QVariant compares numbers by value,
    // so the lists still match.
    EXPECT_EQ(ToolClass::jsonStringToObject(*text), QVariant(files));

    EXPECT_TRUE(ToolClass::objectToJsonString(QVariantMap{}).has_value());
    // A QStringList counts as an array, although its type is not QVariantList.
    EXPECT_TRUE(ToolClass::objectToJsonString(QStringList{"a", "b"}).has_value());

    // Writing is stricter than reading: 42 and null parse as top-level values but are not written
    // as such. One unsuitable value inside a container, such as bytes, infinity or an invalid
    // QVariant, refuses the whole text.
    const QVariant notJson[] = {
        QVariant(QStringLiteral("plain string")),
        QVariant(42),
        platform::TaggedJson::null(),
        QVariant(),
        QVariant(QVariantMap{{"data", QByteArray("x")}}),
        QVariant(QVariantList{std::numeric_limits<double>::infinity()}),
        QVariant(QVariantList{QVariant()}),
    };
    for (const QVariant &value : notJson)
        EXPECT_FALSE(ToolClass::objectToJsonString(value).has_value()) << value.typeName();
}

TEST(ToolClassText, StrokePointsScaledInPointNotation)
{
    // Points are split at ";" and coordinates at "_", then scaled: "10_20" times 2 gives {20, 40}.
    // In the third row "a" reads as 0, "7" is skipped, and the third part of "1_2_3" is ignored. A
    // number counts up to its first foreign character, so "3.5px" is 3.5.
    const struct { QString text; double scale; QStringList points; } cases[] = {
        {"10_20;30_40", 2, {"{20, 40}", "{60, 80}"}},
        {"12_30;15.5_41;20_52;", 1, {"{12, 30}", "{15.5, 41}", "{20, 52}"}},
        {"a_5;7;1_2_3", 0.5, {"{0, 2.5}", "{0.5, 1}"}},   // no number reads 0; no "_" adds nothing
        {" 3.5px_-2e1", 1, {"{3.5, -20}"}},
        {"", 2, {}},
        {QString(), 2, {}},
        {";", 2, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToolClass::formateDotString(c.text, c.scale), c.points) << qPrintable(c.text);
}

// The loop at the end joins the coordinates with "_" again at 17 significant digits, enough to
// restore a double exactly, and uses scale 1, so any difference comes from reading the point.
TEST(ToolClassText, PointTextsReadBackIntoPoints)
{
    // The braces and both numbers are required. Anything else gives the point (0, 0), so a failure
    // looks the same as the origin.
    const struct { QString text; QPointF point; } cases[] = {
        {"{20, 40}", {20, 40}}, {"{15.5, -2}", {15.5, -2}}, {" {1e2, 0.25} ", {100, 0.25}},
        {"20, 40", {}}, {"{20}", {}}, {"", {}}, {"{a, b}", {}}};
    for (const auto &c : cases)
        EXPECT_EQ(ToolClass::pointFromString(c.text), c.point) << qPrintable(c.text);
    // What the coordinate reader writes comes back as the same point.
    for (const QString &text : ToolClass::formateDotString("12_30;15.5_41;0.1_7", 0.5))
        EXPECT_EQ(ToolClass::formateDotString(QString::number(ToolClass::pointFromString(text).x(), 'g', 17) + "_"
                                                  + QString::number(ToolClass::pointFromString(text).y(), 'g', 17), 1),
                  QStringList{text});
}

TEST(ToolClassText, FaceCodesBecomeImageTagsOnlyWhenListed)
{
    // The first code is listed twice with different pictures; the earlier entry must win, so
    // "second.png" may not appear in the result.
    const QVariantList faces{QVariantMap{{"chs", "[微笑]"}, {"png", "f000.png"}},
                             QVariantMap{{"chs", "[微笑]"}, {"png", "second.png"}},
                             QVariantMap{{"chs", "[ok]"}, {"png", "f001.png"}}};
    // Neighbouring codes are replaced one by one and the text between them is kept. Bracketed text
    // that is not in the list, such as "[none]", stays as typed.
    EXPECT_EQ(ToolClass::parseFaceText(QStringLiteral("hi[微笑] [ok][微笑] [none] [a b]"), faces),
              QStringLiteral("hi<image url = 'f000.png'> <image url = 'f001.png'>"
                             "<image url = 'f000.png'> [none] [a b]"));
    EXPECT_EQ(ToolClass::parseFaceText(QStringLiteral("no codes"), faces), QStringLiteral("no codes"));

    // The application carries no "emoticons" list: the text stays as it is.
    EXPECT_EQ(ToolClass::parseFaceText(QStringLiteral("hi[微笑]")), QStringLiteral("hi[微笑]"));
}

TEST(ToolClassText, PutStringJoinsDirectly)
{
    // No separator is added: the slash comes from the second part, and callers have to supply it.
    EXPECT_EQ(ToolClass::putString("http://host:8080", "/media/a.mp3"), "http://host:8080/media/a.mp3");
    EXPECT_EQ(ToolClass::putString("", "b"), "b");
}

} // namespace
