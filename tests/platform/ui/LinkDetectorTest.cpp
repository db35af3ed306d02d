/*
 * Checks which web addresses, e-mail addresses and phone numbers are found in a text and what URL
 * each one gets. A table pairs a text and a mask of kinds with the pieces expected, listed in text
 * order. The helper found() turns the detector's results into pairs of text and URL, which the
 * loop compares one by one.
 */
#include "platform/ui/LinkDetector.h"

#include <gtest/gtest.h>

namespace {

using platform::LinkDetector;

// The piece as it stands in the text, beside its URL. The two can differ: "0571-88886666" keeps
// its dash as text but becomes "tel:057188886666".
struct Found {
    QString text;
    QString url;
    bool operator==(const Found &) const = default;
};

QList<Found> found(const QString &text, quint64 types)
{
    QList<Found> out;
    // The piece is cut out of the text by the reported location and length, so a wrong range fails
    // the test even when the URL is right. Both count QChars, which is why a lone surrogate ahead
    // of an address must not shift them.
    for (const platform::TextCheckingResult &r : LinkDetector::matches(text, types))
        out.append({text.mid(r.location, r.length), r.url.toString()});
    return out;
}

TEST(LinkDetectorTest, FindsAddressesAndPhoneNumbersByKind)
{
    // The kinds are bits and can be combined. A mask of 0 asks for none and must find nothing,
    // even in a text that holds both an address and a number.
    const quint64 both = LinkDetector::Link | LinkDetector::PhoneNumber;
    struct Case {
        const char *name;
        QString text;
        quint64 types;
        QList<Found> expected;
    };
    const Case cases[] = {
        {"a web address", "see http://a.cn/x?y=1 now", LinkDetector::Link, {{"http://a.cn/x?y=1", "http://a.cn/x?y=1"}}},
        {"sentence punctuation stays out", "go to https://b.org/p.", LinkDetector::Link, {{"https://b.org/p", "https://b.org/p"}}},
        {"full-width punctuation and Chinese end it", "网址https://b.org/p，或者https://c.org看看", LinkDetector::Link,
         {{"https://b.org/p", "https://b.org/p"}, {"https://c.org", "https://c.org"}}},
        {"www without a scheme", "www.example.com", LinkDetector::Link, {{"www.example.com", "http://www.example.com"}}},
        {"an e-mail address", "mail li@school.cn", LinkDetector::Link, {{"li@school.cn", "mailto:li@school.cn"}}},
        {"a face placeholder ends an address", "http://a.cn\uFF0D ", LinkDetector::Link, {{"http://a.cn", "http://a.cn"}}},
        {"phone numbers are not links", "call 13812345678", LinkDetector::Link, {}},
        {"a mobile number", "call 13812345678", LinkDetector::PhoneNumber, {{"13812345678", "tel:13812345678"}}},
        {"an area code and a dash", "0571-88886666", LinkDetector::PhoneNumber, {{"0571-88886666", "tel:057188886666"}}},
        {"a plus in front", "+86 13812345678", LinkDetector::PhoneNumber, {{"+86 13812345678", "tel:+8613812345678"}}},
        {"too short", "room 123456", LinkDetector::PhoneNumber, {}},
        {"digits inside a word", "abc1234567890", LinkDetector::PhoneNumber, {}},
        {"both kinds in text order", "13812345678 or http://a.cn", both,
         {{"13812345678", "tel:13812345678"}, {"http://a.cn", "http://a.cn"}}},
        {"digits inside an address are not a number", "http://a.cn/12345678", both,
         {{"http://a.cn/12345678", "http://a.cn/12345678"}}},
        {"no kinds asked", "http://a.cn 13812345678", 0, {}},
        {"a lone surrogate elsewhere in the text", QString(QChar(0xD800)) + " http://a.cn", LinkDetector::Link,
         {{"http://a.cn", "http://a.cn"}}},
        {"empty text", "", both, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Found> got = found(c.text, c.types);
        // This has to stop the test on a mismatch: the loop below runs to the size of the found
        // list and would read past the end of a shorter expected one.
        ASSERT_EQ(got.size(), c.expected.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.expected[i].text);
            EXPECT_EQ(got[i].url, c.expected[i].url);
        }
    }
}

} // namespace
