#include "office/chat/text/CustomMethod.h"
#include "office/chat/text/MarkupParser.h"

#include "platform/ui/Fonts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QVariantMap kTable{{QStringLiteral("[微笑]"), QStringLiteral("f001.gif")},
                         {QStringLiteral("[大笑]"), QStringLiteral("f002.gif")}};

// The texts of the runs, in order.
QStringList runTexts(const platform::AttributedString &s)
{
    QStringList out;
    for (const auto &run : s.runs())
        out.append(s.string().mid(run.start, run.length));
    return out;
}

TEST(MarkupParserTest, ABodyWithAFaceBecomesTextPlaceholderTextAndOneImageEntry)
{
    const QString markup = CustomMethod::markupForBody(QStringLiteral("a[微笑]b"), kTable);
    EXPECT_EQ(markup, QStringLiteral("<font color='black' strokeColor='gray' face='Palatino-Roman'>a<img "
                                     "src='f001.gif' width='16' height='16'>b"));
    MarkupParser parser;
    const platform::AttributedString s = parser.attrStringFromMarkup(markup);
    EXPECT_EQ(s.string(), QStringLiteral("a\uFF0Db "));
    EXPECT_EQ(runTexts(s), (QStringList{"a", "\uFF0D", "b", " "}));
    ASSERT_EQ(parser.images().size(), 1);
    EXPECT_EQ(parser.images().first(), (MarkupImageEntry{16, 16, QStringLiteral("f001.gif"), 1}));

    // The text runs: black, gray stroke of -2, the serif face at 24.
    const platform::TextAttributes a = s.attributesAt(0);
    EXPECT_EQ(a.foregroundColor, QColor(Qt::black));
    EXPECT_EQ(a.strokeColor, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(a.strokeWidth, -2.0f);
    ASSERT_TRUE(a.font.has_value());
    EXPECT_EQ(a.font->families().first(), platform::Fonts::familiesFor("Palatino-Roman").first());
    EXPECT_EQ(a.font->pixelSize(), 24);
    // The placeholder carries its size alone; the ending space carries nothing.
    platform::TextAttributes placeholder;
    placeholder.runDelegate = platform::RunDelegate{16, 0, 16};
    EXPECT_EQ(s.attributesAt(1), placeholder);
    EXPECT_TRUE(s.attributesAt(3).isEmpty());
}

TEST(MarkupParserTest, MarkupTable)
{
    const QColor black(Qt::black);
    const QColor red = QColor::fromRgbF(1, 0, 0);
    const QColor blue = QColor::fromRgbF(0, 0, 1);
    const QColor white = QColor::fromRgbF(1, 1, 1);
    struct Case {
        const char *name;
        QString markup;
        QString shown;            // the attributed string
        QColor color;             // at index 0
        QColor strokeColor;       // at index 0
        float strokeWidth;        // at index 0
        QStringList imageFiles;
    };
    const Case cases[] = {
        {"no tags: the default state", "hello", "hello ", black, white, 0, {}},
        {"&lt and &gt decode", "x&lty&gtz", "x<y>z ", black, white, 0, {}},
        {"an unknown tag is dropped, the words stay", "a<b>c", "ac ", black, white, 0, {}},
        {"later values of one attribute win", "<font color='red' color='blue'>x", "x ", blue, white, 0, {}},
        {"color is not read inside strokeColor", "<font strokeColor='red'>x", "x ", black, red, -2, {}},
        {"strokeColor none: width 0", "<font strokeColor='red'><font strokeColor='none'>x", "x ", black, red, 0,
         {}},
        {"an unknown colour name leaves the colour", "<font color='red'><font color='nosuch'>x", "x ", red, white,
         0, {}},
        {"double quotes", "<font color=\"blue\"><img src=\"f002.gif\" width=\"20\" height=\"18\">", "\uFF0D ", black,
         white, 0, {"f002.gif"}},
        {"tag names are case-sensitive", "<FONT color='red'>x", "x ", black, white, 0, {}},
        {"a stray < at the end swallows the rest", "ab<cd", "ab ", black, white, 0, {}},
        {"a < before another < swallows the tag inside", "a<b<img src='f001.gif'>c", "ac ", black, white, 0, {}},
        {"an unclosed img tag at the end still places its picture", "a<img src='f001.gif' width='16'", "a\uFF0D ",
         black, white, 0, {"f001.gif"}},
        {"line breaks stay in the text", "a\nb<font color='red'>c\n", "a\nbc\n ", black, white, 0, {}},
        {"empty markup", "", " ", QColor(), QColor(), 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MarkupParser parser;
        const platform::AttributedString s = parser.attrStringFromMarkup(c.markup);
        EXPECT_EQ(s.string(), c.shown);
        const platform::TextAttributes a = s.attributesAt(0);
        if (c.color.isValid() && !a.runDelegate) {
            EXPECT_EQ(a.foregroundColor, c.color);
            EXPECT_EQ(a.strokeColor, c.strokeColor);
            EXPECT_EQ(a.strokeWidth, c.strokeWidth);
        }
        QStringList files;
        for (const MarkupImageEntry &e : parser.images())
            files.append(e.fileName);
        EXPECT_EQ(files, c.imageFiles);
    }
}

TEST(MarkupParserTest, AnImageEntryStandsAtItsPlaceholderAndTakesItsSizeFromTheTag)
{
    MarkupParser parser;
    const platform::AttributedString s = parser.attrStringFromMarkup(
        "ab<img src='f003.gif' width='20' height='12'>cd<img src='f004.gif' width='x' height='7px'>");
    ASSERT_EQ(parser.images().size(), 2);
    EXPECT_EQ(parser.images()[0], (MarkupImageEntry{20, 12, QStringLiteral("f003.gif"), 2}));
    // Values that are not numbers count as 0; a number followed by letters counts.
    EXPECT_EQ(parser.images()[1], (MarkupImageEntry{0, 7, QStringLiteral("f004.gif"), 5}));
    for (const MarkupImageEntry &e : parser.images())
        EXPECT_EQ(s.string().at(e.location), MarkupParser::kPlaceholder);
    // An img tag without src or sizes: empty name, 0 x 0.
    MarkupParser bare;
    bare.attrStringFromMarkup("<img>");
    ASSERT_EQ(bare.images().size(), 1);
    EXPECT_EQ(bare.images()[0], (MarkupImageEntry{0, 0, QString(), 0}));
}

TEST(MarkupParserTest, FaceCodesNotInTheTableStayAsTyped)
{
    struct Case {
        const char *name;
        QString body;
        QString transformed;
    };
    const Case cases[] = {
        {"unknown code", "x[不存在]y", "x[不存在]y"},
        {"known and unknown", "[微笑][不存在][大笑]",
         "<img src='f001.gif' width='16' height='16'>[不存在]<img src='f002.gif' width='16' height='16'>"},
        {"the same code twice", "[微笑][微笑]",
         "<img src='f001.gif' width='16' height='16'><img src='f001.gif' width='16' height='16'>"},
        {"characters outside the pattern", "[微 笑][a_b]", "[微 笑][a_b]"},
        {"a bracket before a code", "[[微笑]", "[<img src='f001.gif' width='16' height='16'>"},
        {"no table", "[微笑]", "[微笑]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap table = QString(c.name) == QLatin1String("no table") ? QVariantMap() : kTable;
        EXPECT_EQ(CustomMethod::transformString(c.body, table), c.transformed);
    }
}

// What a person typed reaches the receiver's bubble as typed: tags in a body are text.
TEST(MarkupParserTest, AMessageBodyCannotInjectPicturesOrStyles)
{
    struct Case {
        const char *name;
        QString body;
        QString shown;
    };
    const Case cases[] = {
        {"an img tag", "<img src='f001.gif'>", "<img src='f001.gif'> "},
        {"a font tag", "<font color='red'>x", "<font color='red'>x "},
        {"a lone <", "a<b", "a<b "},
        {"a < and a face", "1<2 [微笑]", "1<2 \uFF0D "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MarkupParser parser;
        const platform::AttributedString s = parser.attrStringFromMarkup(CustomMethod::markupForBody(c.body, kTable));
        EXPECT_EQ(s.string(), c.shown);
        const int faces = int(c.body.count(QStringLiteral("[微笑]")));
        ASSERT_EQ(parser.images().size(), faces);
        // Every character is black: no style came from the body.
        for (const auto &run : s.runs()) {
            if (run.attributes.foregroundColor) {
                EXPECT_EQ(*run.attributes.foregroundColor, QColor(Qt::black));
            }
        }
    }
    EXPECT_EQ(CustomMethod::escapedString("<a>&"), QStringLiteral("&lta&gt&"));
}

TEST(MarkupParserTest, AddressHelpersFindTheirMatches)
{
    EXPECT_EQ(CustomMethod::addHttpArr("go http://a.cn/x and ftp://b.org"),
              (QStringList{"http://a.cn/x", "ftp://b.org"}));
    EXPECT_EQ(CustomMethod::addPhoneNumArr("call 0571-88889999 or 13812345678"),
              (QStringList{"0571-88889999", "13812345678"}));
    EXPECT_EQ(CustomMethod::addEmailArr("mail li.si@school.edu.cn"), (QStringList{"li.si@school.edu.cn"}));
    EXPECT_TRUE(CustomMethod::addHttpArr("no address").isEmpty());
}

} // namespace
