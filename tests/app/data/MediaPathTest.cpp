/*
 * Checks the two ways a media path from a server reply becomes an address. MediaPath::ifRelative
 * leaves empty text and text beginning with http as they are and puts the base before the rest,
 * while MediaPath::always puts the base before whatever text it gets. One table feeds both, so a
 * row shows where the two rules part.
 */
#include "model/MediaPath.h"

#include <gtest/gtest.h>

namespace {

TEST(MediaPathTest, CompletionPerRule)
{
    const QString base = QStringLiteral("http://h:1/qovd_cms/");
    struct Case {
        const char *name;
        QVariant path;
        QString ifRelative;
        QString always;
    };
    // The test for a full address is the bare prefix "http", which is why "httpdocs/a.png" comes
    // back without the base. Null, absent and object values read as empty text, whereas the number
    // 42 reads as "42" and is completed like a name.
    const Case cases[] = {
        {"relative path", QStringLiteral("upload/a.mp3"), base + "upload/a.mp3", base + "upload/a.mp3"},
        {"leading slash keeps the double slash", QStringLiteral("/upload/a.png"),
         base + "/upload/a.png", base + "/upload/a.png"},
        {"full http address", QStringLiteral("http://x/a.png"), "http://x/a.png", base + "http://x/a.png"},
        {"https address", QStringLiteral("https://x/a.png"), "https://x/a.png", base + "https://x/a.png"},
        {"begins with http but is a name", QStringLiteral("httpdocs/a.png"), "httpdocs/a.png",
         base + "httpdocs/a.png"},
        {"empty text", QStringLiteral(""), "", base},
        {"JSON null", QVariant::fromValue(nullptr), "", base},
        {"absent", QVariant(), "", base},
        {"a number", QVariant(42), base + "42", base + "42"},
        {"an object", QVariantMap{{"a", 1}}, "", base},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MediaPath::ifRelative(base, c.path), c.ifRelative);
        EXPECT_EQ(MediaPath::always(base, c.path), c.always);
    }
}

} // namespace
