/*
 * Checks a Base64 encoder that can break its output into lines and a decoder that tolerates
 * foreign characters. One table pins each direction to fixed texts, so that a mistake shared by
 * both cannot cancel out. The last test then feeds the encoder's output to the decoder over a
 * range of lengths and line settings. A line length of 0 means no breaks.
 */
#include "Tool/DataBase64Additions.h"

#include <gtest/gtest.h>

namespace {

TEST(DataBase64AdditionsTest, EncodingPadsShortGroupsAndBreaksLinesAfterTheGroupThatReachesTheLength)
{
    const QByteArray fiftySeven(57, 'a'); // 76 characters: exactly one line of 76
    const QByteArray fiftyEight(58, 'a');
    // Breaks fall only between groups of four characters. At length 5 the first group gives 4,
    // which is short, and the second gives 8, so the newline follows the eighth. 57 bytes make
    // exactly 76 characters and end in a newline; 58 make 80, so 4 stand after the break with no
    // newline behind them.
    struct Case {
        const char *name;
        QByteArray data;
        quint32 lineLength;
        QString expected;
    } cases[] = {
        {"nothing", QByteArray(), 0, QString()},
        {"one byte", QByteArray("M"), 0, QStringLiteral("TQ==")},
        {"two bytes", QByteArray("Ma"), 0, QStringLiteral("TWE=")},
        {"three bytes", QByteArray("Man"), 0, QStringLiteral("TWFu")},
        {"all bit patterns", QByteArray("\xfb\xff\xbf", 3), 0, QStringLiteral("+/+/")},
        {"76 a line, ending on a full line", fiftySeven, 76, QString::fromLatin1(fiftySeven.toBase64()) + "\n"},
        {"76 a line, one group more", fiftyEight,  76,
         QString::fromLatin1(fiftyEight.toBase64().left(76)) + "\n" + QString::fromLatin1(fiftyEight.toBase64().mid(76))},
        {"line of 5 takes two groups", QByteArray("abcdefghijkl"), 5, QStringLiteral("YWJjZGVm\nZ2hpamts\n")},
        {"line of 4", QByteArray("abcd"), 4, QStringLiteral("YWJj\nZA==\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataBase64Additions::base64EncodingWithLineLength(c.data, c.lineLength), c.expected);
        if (c.lineLength == 0) {
            EXPECT_EQ(DataBase64Additions::base64Encoding(c.data), c.expected);
        }
    }
}

TEST(DataBase64AdditionsTest, DecodingSkipsForeignCharactersAndStopsAtTheFirstPad)
{
    // Leftover characters count without their pad: three carry 18 bits and give two bytes, while a
    // lone one carries 6 bits, less than a byte, and gives nothing. "-" and "_" are foreign here,
    // so the URL-safe alphabet is not decoded.
    struct Case {
        const char *name;
        QString text;
        QByteArray expected;
    } cases[] = {
        {"one byte", QStringLiteral("TQ=="), QByteArray("M")},
        {"two bytes", QStringLiteral("TWE="), QByteArray("Ma")},
        {"three bytes", QStringLiteral("TWFu"), QByteArray("Man")},
        {"line breaks and spaces", QStringLiteral("TW\nF u\r\nTWE\t="), QByteArray("ManMa")},
        {"characters outside the alphabet", QStringLiteral("T!W*F-u_"), QByteArray("Man")},
        {"stops at the first pad", QStringLiteral("TWE=TWFu"), QByteArray("Ma")},
        {"pad at a group's start adds nothing", QStringLiteral("TWFu=TWFu"), QByteArray("Man")},
        {"no pad on a short group", QStringLiteral("TWE"), QByteArray("Ma")},
        {"one lone character gives nothing", QStringLiteral("TWFuT"), QByteArray("Man")},
        {"only foreign characters", QStringLiteral("!!??"), QByteArray("")},
        {"empty", QStringLiteral(""), QByteArray("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = DataBase64Additions::dataWithBase64EncodedString(c.text);
        ASSERT_TRUE(data);
        EXPECT_EQ(*data, c.expected);
    }
    // A null string gives no value, whereas the empty string in the table gives an empty array.
    EXPECT_FALSE(DataBase64Additions::dataWithBase64EncodedString(QString())) << "nothing for nothing";
}

TEST(DataBase64AdditionsTest, EveryLengthRoundTripsWithAndWithoutLineBreaks)
{
    QByteArray data;
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE(n);
        // Length 1 breaks after each group, the densest case the decoder has to skip.
        for (quint32 line : {0u, 1u, 76u, 64u}) {
            const auto back = DataBase64Additions::dataWithBase64EncodedString(
                DataBase64Additions::base64EncodingWithLineLength(data, line));
            ASSERT_TRUE(back);
            ASSERT_EQ(*back, data);
        }
        // Grows the data by one byte a round, so the lengths pass through each remainder of 3. As
        // 37 is odd, the first 256 bytes take on each byte value once.
        data.append(char(n * 37 + 11));
    }
}

} // namespace
