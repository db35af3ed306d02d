// Text helpers, the mobile number check and Base64 decoding.
#include "Tool/Base64.h"
#include "Tool/StringCheck.h"
#include "Tool/StringHelper.h"
#include "support/HomeTest.h"

namespace {

// Feeds tables of input through the text helpers, the phone number check and the Base64 decoder,
// and compares the answers with exact texts or bytes. The helper tests run in the home fixture
// because the document paths are compared with home(); the phone and Base64 tests need no fixture.
// The two decoders answer bad input differently: the text helper gives no value, so "" and "YW#j"
// can be told apart, while the byte decoder gives empty data for both.
class StringHelperTest : public testsupport::HomeTest {};

TEST_F(StringHelperTest, TrimRemovesWhiteSpaceAndLineBreaksAtBothEndsOnly)
{
    // The third row puts an ideographic space in front and a no-break space plus a line separator
    // behind, so trimming by ASCII white space alone would fail. The blank inside "pass word" has
    // to stay.
    const struct { QString text; QString trimmed; } cases[] = {
        {"  user01 \n", "user01"},
        {"\t\r\npass word\r\n", "pass word"},
        {QStringLiteral("\u3000答案\u00a0\u2028"), QStringLiteral("答案")},
        {" \n\t ", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringHelper::trimString(c.text), c.trimmed) << qPrintable(c.text);
}

TEST_F(StringHelperTest, DocumentPaths)
{
    EXPECT_EQ(StringHelper::appendToDocumentDir("voice.amr"), home() + "/Documents/voice.amr");
    // Leading, doubled and trailing slashes collapse: "/a//b/" stays below Documents and ends as
    // "a/b".
    EXPECT_EQ(StringHelper::appendToDocumentDir("/a//b/"), home() + "/Documents/a/b");
    const QUrl url = StringHelper::appendToDocumentURL("voice.amr");
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), home() + "/Documents/voice.amr");
}

TEST_F(StringHelperTest, Base64TextRoundTripAndNothingForBadInput)
{
    const QString text = QStringLiteral("禾木安澜 campus+safety/?");
    const QString encoded = StringHelper::base64EncodedString(text);
    // A line break here would spoil the round trip, since this decoder refuses one, as the
    // "YWJj\n" row shows.
    EXPECT_FALSE(encoded.contains('\n'));
    EXPECT_EQ(StringHelper::base64EncodedString("abc"), "YWJj");
    EXPECT_EQ(StringHelper::base64DecodeString(encoded), std::optional<QString>(text));
    // Empty text is valid input: the answer is a present, empty string, not a missing value.
    EXPECT_EQ(StringHelper::base64DecodeString(""), std::optional<QString>(QString("")));

    for (const char *bad : {"YW#j", "/w==", "YWJj\n", "YW Jj"}) // "/w==" is the byte FF: not UTF-8
        EXPECT_FALSE(StringHelper::base64DecodeString(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_FALSE(StringHelper::base64DecodeString(QStringLiteral("YWJ炸")).has_value());
}

TEST(StringCheck, PhoneNumbersMustMatchAPatternAsAWhole)
{
    // Eleven digits are not enough: 147, 154 and 170 are refused by their first three digits
    // alone.
    const struct { QString text; bool ok; } cases[] = {
        {"13812345678", true},
        {"13012345678", true},
        {"15912345678", true},
        {"18912345678", true},
        {"13491234567", true},
        {"18212345678", true},
        {"12812345678", false},   // begins 12
        {"14712345678", false},
        {"15412345678", false},
        {"17012345678", false},
        {"1381234567", false},    // ten digits
        {"138123456789", false},  // twelve digits
        {" 13812345678", false},
        {"13812345678\n", false}, // "$" would also match before a final line break
        {"tel13812345678", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringCheck::checkPhoneNumInput(c.text), c.ok) << qPrintable(c.text);
}

TEST(Base64, DecodesStandardTextAndGivesEmptyDataForAnythingElse)
{
    // "\n" and "\r\n" may stand between groups of four characters or at the end, but a lone "\r"
    // or a space makes the whole input fail, with nothing of the good part returned.
    const struct { QString text; QByteArray data; } cases[] = {
        {"YWJj", "abc"},
        {"YQ==", "a"},
        {"YWI=", "ab"},
        {"YWJj\nYWJj", "abcabc"},
        {"YWJj\r\nYQ==\n", "abca"},
        {"YW#j", ""},
        {"", ""},
        {"YWJj\rYWJj", ""},   // a carriage return without a line feed
        {"YWJj ", ""},        // a space, even at a line end
        {"YW Jj", ""},
        {"YQ===", ""},        // three padding characters
        {"YQ==YQ==", ""},     // data after padding
        {"YW=j", ""},
        {QStringLiteral("YWJjä"), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Base64::decodeString(c.text), c.data) << qPrintable(c.text);

    QByteArray everyByte;
    // Covers zero bytes and bytes above 127, which a decoder that treats its result as text would
    // cut or change.
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    EXPECT_EQ(Base64::decodeString(QString::fromLatin1(everyByte.toBase64())), everyByte);
    // The 256 bytes encode to 344 characters. Position 64 is a multiple of four, so the break
    // falls between two groups.
    EXPECT_EQ(Base64::decodeString(QString::fromLatin1(everyByte.toBase64()).insert(64, "\r\n")), everyByte);
}

} // namespace
