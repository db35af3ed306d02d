// File names made from server and peer data: what may become a path, and what never does.
#include "Tool/SafeFileName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

TEST(SafeFileNameTest, LastSegmentsThatNameNoFileAreRefused)
{
    // The segment is cut off first and judged after its escapes are resolved. "..%2F..%2Fevil.mp3"
    // is one segment as written but decodes to "../../evil.mp3", and it is refused whole, not
    // shortened to "evil.mp3". The name of 300 letters is over the 255 that common file systems
    // allow.
    const struct {
        const char *name;
        QString address;
        QString expected;
    } cases[] = {
        {"plain", "http://h/upload/audio/chapter-04.mp3", "chapter-04.mp3"},
        {"relative", "upload/audio/lesson-01.mp3", "lesson-01.mp3"},
        {"escapes resolved", "http://h/a/%E8%AF%BE%20a.mp3", "课 a.mp3"},
        {"query left out", "http://h/a/b.mp3?x=/..", "b.mp3"},
        {"empty", "", ""},
        {"folder address", "http://h/upload/audio/", ""},
        {"dot dot", "http://h/upload/audio/..", ""},
        {"dot", "http://h/upload/audio/.", ""},
        {"escaped dot dot", "http://h/upload/audio/%2e%2e", ""},
        {"escaped upper-case dot dot", "http://h/upload/audio/%2E%2E", ""},
        {"escaped slash", "http://h/upload/..%2F..%2Fevil.mp3", ""},
        {"escaped lower-case slash", "http://h/upload/a%2fb.mp3", ""},
        {"backslash", "http://h/upload/..\\..\\evil.mp3", ""},
        {"escaped backslash", "http://h/upload/a%5Cb.mp3", ""},
        {"escaped NUL", "http://h/upload/a%00.mp3", ""},
        {"too long", "http://h/" + QString(300, 'a'), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafeFileName::lastSegment(c.address), c.expected) << c.name;
}

TEST(SafeFileNameTest, WrittenSegmentsMustBeSafeAsWrittenAndDecoded)
{
    // Here the escapes stay in the result, yet the decoded form is judged as well: "%2e%2e" would
    // be a harmless name as written, but it decodes to ".." and is refused.
    const struct {
        const char *name;
        QString address;
        QString expected;
    } cases[] = {
        {"plain", "upload/images/a.png", "a.png"},
        {"escapes kept", "upload/images/%E5%AD%97.png", "%E5%AD%97.png"},
        {"escaped dot dot", "upload/images/%2e%2e", ""},
        {"escaped slash", "upload/..%2Fx.png", ""},
        {"dot dot", "upload/..", ""},
        {"ends in slash", "upload/", ""},
        {"backslash", "a\\..", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafeFileName::lastSegmentAsWritten(c.address), c.expected) << c.name;
}

TEST(SafeFileNameTest, NamesFromPartsAreDistinctAndStayInTheirFolder)
{
    // Parts are joined by "_" and the suffix follows a dot, so a "_", "." or "/" inside a part is
    // escaped: "../../x" becomes "%2E%2E%2F%2E%2E%2Fx". A hyphen stays. An empty part, an empty
    // list or an unsafe suffix refuses the whole name.
    const struct {
        const char *name;
        QStringList parts;
        QString suffix;
        QString expected;
    } cases[] = {
        {"codes", {"chapter", "B004", "B004-C01"}, "mp3", "chapter_B004_B004-C01.mp3"},
        {"no suffix", {"item", "C0102-02"}, "", "item_C0102-02"},
        {"separator in a part", {"item", "a_b"}, "", "item_a%5Fb"},
        {"dot dot part", {".."}, "", "%2E%2E"},
        {"slash part", {"item", "../../x"}, "mp3", "item_%2E%2E%2F%2E%2E%2Fx.mp3"},
        {"non-ASCII", {"item", "课"}, "", "item_%E8%AF%BE"},
        {"empty part", {"item", ""}, "mp3", ""},
        {"no parts", {}, "mp3", ""},
        {"unsafe suffix", {"item", "a"}, "x/y", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafeFileName::fromParts(c.parts, c.suffix), c.expected) << c.name;

    // Parts that a join by "_" would confuse give different names.
    EXPECT_NE(SafeFileName::fromParts({"a_b", "c"}), SafeFileName::fromParts({"a", "b_c"}));
    // The same digits in other places must not meet in one name: chapter_B001_C04 against
    // chapter_B004_C01.
    EXPECT_NE(SafeFileName::fromParts({"chapter", "B001", "C04"}), SafeFileName::fromParts({"chapter", "B004", "C01"}));
    // A long code becomes a digest, still one file of the folder and still told apart.
    const QString longA = SafeFileName::fromParts({"item", QString(400, QChar(0x8BFE))}, "mp3");
    // Each of these characters takes three UTF-8 bytes, or nine characters once escaped, so 400 of
    // them would need 3600. The two codes differ only in length, and names merely cut to fit would
    // be the same.
    const QString longB = SafeFileName::fromParts({"item", QString(401, QChar(0x8BFE))}, "mp3");
    EXPECT_TRUE(longA.startsWith('~')) << longA.toStdString();
    EXPECT_TRUE(longA.endsWith(".mp3"));
    EXPECT_NE(longA, longB);
    EXPECT_TRUE(SafeFileName::isSafe(longA));
}

TEST(SafeFileNameTest, SuffixesAndJoinedPaths)
{
    // The suffix is what follows the last dot, so "b.tar.gz" gives "gz". One that holds an escaped
    // slash or a non-ASCII letter, or that is overlong, gives an empty string instead of a
    // shortened one.
    EXPECT_EQ(SafeFileName::suffixOf("http://h/a/b.mp3"), "mp3");
    EXPECT_EQ(SafeFileName::suffixOf("http://h/a/b.tar.gz"), "gz");
    EXPECT_EQ(SafeFileName::suffixOf("http://h/a/b"), "");
    EXPECT_EQ(SafeFileName::suffixOf("http://h/a/b.mp3%2F.."), "");
    EXPECT_EQ(SafeFileName::suffixOf("http://h/a/b.m%C3%A43"), "");
    EXPECT_EQ(SafeFileName::suffixOf("http://h/a/b.verylongsuffix"), "");

    EXPECT_EQ(SafeFileName::inFolder("/home/Download", "a.mp3"), "/home/Download/a.mp3");
    // Refusal is an empty path, never the folder itself, so callers have to check for it before
    // opening anything.
    for (const QString &bad : {QString(), QString("."), QString(".."), QString("a/b"), QString("a\\b"), QString("a\nb")})
        EXPECT_EQ(SafeFileName::inFolder("/home/Download", bad), "") << bad.toStdString();
    // Joined to an empty folder, the name would otherwise land in the root as "/a.mp3".
    EXPECT_EQ(SafeFileName::inFolder("", "a.mp3"), "");
    // Whatever is accepted resolves to an entry of the folder itself.
    const QString joined = SafeFileName::inFolder("/home/Download", "...");
    // Three dots are an ordinary name; only "." and ".." are special, so cleaning the path must
    // leave it inside the folder. A refused name would fail here as well, since an empty path has
    // no such parent.
    EXPECT_EQ(QFileInfo(QDir::cleanPath(joined)).dir().path(), "/home/Download");
}

} // namespace
