// The news server's list replies turned into records, addresses completed on arrival.
#include "model/ArticleModel.h"
#include "model/ImageModel.h"
#include "model/JsonValue.h"
#include "model/NewsAddresses.h"
#include "model/NewsReply.h"
#include "model/SectionModel.h"

#include <gtest/gtest.h>

namespace {

// There is no slash at the end, and completion adds none. "/a.html" therefore joins cleanly, while
// a path without a leading slash runs straight on from the last letter of the base.
const QString kBase = QStringLiteral("http://127.0.0.1:18081/velt_cms4m");

QVariant newsJson(const char *text) { return JsonValue::parse(QByteArray(text)); }

// Articles are taken from an array under "rows" in an outer object, and just its elements that are
// objects become records. Any other shape gives an empty list, so a caller can't tell a broken
// reply from one without articles.
TEST(NewsReplyTest, ArticleRepliesOfEveryShape)
{
    struct Case {
        const char *name;
        const char *reply;
        QStringList names;
    };
    const Case cases[] = {
        {"two rows", R"({"total":2,"rows":[{"ARTICLENAME":"a"},{"ARTICLENAME":"b"}]})", {"a", "b"}},
        {"empty rows", R"({"rows":[]})", {}},
        {"no rows key", R"({"result":[{"ARTICLENAME":"a"}]})", {}},
        {"rows an object", R"({"rows":{"ARTICLENAME":"a"}})", {}},
        {"rows a text", R"({"rows":"a"})", {}},
        {"rows null", R"({"rows":null})", {}},
        {"bare array", R"([{"ARTICLENAME":"a"}])", {}},
        {"bare number", "7", {}},
        {"not JSON", "<html>", {}},
        {"elements of other kinds skipped", R"({"rows":[1,"x",null,[],{"ARTICLENAME":"a"}]})", {"a"}},
        {"a name that is a number", R"({"rows":[{"ARTICLENAME":12}]})", {"12"}},
        {"a name that is an object", R"({"rows":[{"ARTICLENAME":{"x":1}}]})", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        // Names go through JsonValue::text, which turns the number 12 into "12" and an object into
        // empty text. The record with the object is still built; a field of the wrong kind doesn't
        // drop the row.
        for (const auto &a : NewsReply::articles(newsJson(c.reply), kBase))
            names << JsonValue::text(a->ARTICLENAME());
        EXPECT_EQ(names, c.names);
    }
}

// Four fields are completed on arrival: ARTICLEPATH, JUMPPATH, THUMBNAILIMAGE and IMAGE. The first
// row holds relative paths beside a full address, the second holds the empty, null and missing
// values that must pass through unchanged.
TEST(NewsReplyTest, ArticleAddressesAreCompletedOnArrival)
{
    const auto rows = NewsReply::articles(newsJson(R"({"rows":[{
        "TYPEID":1, "ARTICLEID":7, "EXTRA":"dropped",
        "ARTICLEPATH":"/article/7.html", "JUMPPATH":"https://x/j.html",
        "THUMBNAILIMAGE":"/upload/images/a-120x90.png,/upload/images/b-120x90.png",
        "IMAGE":"upload/images/ad-600x200.png"},
        {"ARTICLEPATH":"", "JUMPPATH":null, "THUMBNAILIMAGE":"", "IMAGE":"http://h/i.png"}]})"),
                                          kBase);
    // An ASSERT rather than an EXPECT, because the lines below index both rows and would read past
    // the end of a shorter list.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->ARTICLEPATH(), QVariant(kBase + "/article/7.html"));
    EXPECT_EQ(rows[0]->JUMPPATH(), QVariant("https://x/j.html"));
    // One text: only the first address gains the base here.
    EXPECT_EQ(rows[0]->THUMBNAILIMAGE(),
              QVariant(kBase + "/upload/images/a-120x90.png,/upload/images/b-120x90.png"));
    // This path came without a leading slash, so base and path meet with nothing between them.
    EXPECT_EQ(rows[0]->IMAGE(), QVariant(kBase + "upload/images/ad-600x200.png"));
    // Fields that are not addresses keep the kind the server sent; the id is still a number here
    // and turns into text once it has been through the cache.
    EXPECT_EQ(rows[0]->ARTICLEID(), QVariant(7));
    EXPECT_FALSE(rows[0]->property("EXTRA").isValid());
    // Empty, null and missing stay three different states: ARTICLEPATH keeps its empty text,
    // JUMPPATH is still JSON null, and TYPEID, which the row doesn't have, is an invalid QVariant.
    // None of them gains the base, which on its own would look like a real address.
    EXPECT_EQ(rows[1]->ARTICLEPATH(), QVariant(""));
    EXPECT_TRUE(JsonValue::isNull(rows[1]->JUMPPATH()));
    EXPECT_EQ(rows[1]->THUMBNAILIMAGE(), QVariant(""));
    EXPECT_EQ(rows[1]->IMAGE(), QVariant("http://h/i.png"));
    EXPECT_FALSE(rows[1]->TYPEID().isValid());
}

// Banners and channels come under "result", not under "rows" as articles do. Banners have
// IMAGEPATH, ARTICLEPATH and JUMPPATH completed by the same rule as articles; channels carry no
// address, so sections() takes no base.
TEST(NewsReplyTest, BannerAndChannelReplies)
{
    const auto banners = NewsReply::banners(newsJson(R"({"result":[
        {"ARTICLEID":3,"ARTICLENAME":"b","IMAGEPATH":"/upload/images/banner-640x400.png",
         "ARTICLEPATH":"/a.html","JUMPPATH":"","TYPEID":2,"TITLEKEY":"S"},
        {"IMAGEPATH":"https://x/p.png","ARTICLEPATH":"http://x/a","JUMPPATH":"/j"}]})"),
                                            kBase);
    ASSERT_EQ(banners.size(), 2);
    EXPECT_EQ(banners[0]->IMAGEPATH(), QVariant(kBase + "/upload/images/banner-640x400.png"));
    EXPECT_EQ(banners[0]->ARTICLEPATH(), QVariant(kBase + "/a.html"));
    EXPECT_EQ(banners[0]->JUMPPATH(), QVariant(""));
    EXPECT_EQ(banners[1]->IMAGEPATH(), QVariant("https://x/p.png"));
    EXPECT_EQ(banners[1]->JUMPPATH(), QVariant(kBase + "/j"));
    // The right elements under the wrong key give no banners, since the two reply layouts are not
    // interchangeable.
    EXPECT_TRUE(NewsReply::banners(newsJson(R"({"rows":[{"IMAGEPATH":"a"}]})"), kBase).isEmpty());

    // isSelected is a column of the channel cache and not a field of the record, so a reply that
    // carries it must leave no trace in the model.
    const auto sections = NewsReply::sections(
        newsJson(R"({"VALUEKEY":3,"result":[{"SECTIONID":12,"SECTIONNAME":"要闻","SECTIONSTATUS":"S","ORDERBYNUM":9,"isSelected":"1"}]})"));
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0]->SECTIONID(), QVariant(12));
    EXPECT_EQ(sections[0]->SECTIONNAME(), QVariant("要闻"));
    EXPECT_FALSE(sections[0]->property("isSelected").isValid());
    EXPECT_TRUE(NewsReply::sections(newsJson("[]")).isEmpty());
}

// Three extreme inputs: 5000 levels of unclosed text, a well-formed value nested 200 levels deep,
// and texts of 1,048,576 characters. Each must end in an ordinary result instead of exhausting the
// stack or being cut short.
TEST(NewsReplyTest, DeepNestingAndHugeTextsNeverCrash)
{
    QByteArray deep;
    for (int i = 0; i < 5000; ++i)
        deep += R"({"rows":[)";
    const QVariant parsedDeep = JsonValue::parse(deep); // not JSON: unbalanced
    EXPECT_TRUE(NewsReply::articles(parsedDeep, kBase).isEmpty());

    // Built by hand and not parsed, so the depth reaches the record code itself. After 200 wraps
    // the outermost object is the article, and its ARTICLEPATH is an object again, which reads as
    // empty text.
    QVariant nested = QVariantMap{{"x", 1}};
    for (int i = 0; i < 200; ++i)
        nested = QVariantMap{{"ARTICLEPATH", nested}};
    const auto rows = NewsReply::articles(QVariantMap{{"rows", QVariantList{nested}}}, kBase);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(JsonValue::text(rows[0]->ARTICLEPATH()), "");

    const QString big(1 << 20, QLatin1Char('a'));
    const auto huge = NewsReply::articles(
        QVariantMap{{"rows", QVariantList{QVariantMap{{"ARTICLEPATH", big}, {"THUMBNAILIMAGE", big}}}}},
        kBase);
    ASSERT_EQ(huge.size(), 1);
    // Comparing lengths shows that the base was added once and that no character of the long text
    // was lost.
    EXPECT_EQ(JsonValue::text(huge[0]->ARTICLEPATH()).size(), kBase.size() + big.size());
    // The text has no comma, so it is one thumbnail however long it is.
    EXPECT_EQ(NewsAddresses::thumbnails(huge[0]->THUMBNAILIMAGE(), kBase).size(), 1);
}

// thumbnails() splits the text at its commas and completes the pieces one by one, which finishes
// the work arrival left undone. In the first row the first piece already begins with http and
// stays, while "/b.png" gains the base, so running it on a completed text does not double the
// base.
TEST(NewsAddressesTest, EveryThumbnailOfTheTextIsCompletedWhenShown)
{
    struct Case {
        const char *name;
        QVariant text;
        QStringList addresses;
    };
    // Empty or absent text gives no addresses at all, not a single empty one. An empty piece
    // between two commas does keep its place, so "a.png,,b.png" gives three entries and later
    // pictures don't move up.
    const Case cases[] = {
        {"two relative, first already completed", kBase + "/a.png,/b.png", {kBase + "/a.png", kBase + "/b.png"}},
        {"absolute", "http://x/a.png,https://y/b.png", {"http://x/a.png", "https://y/b.png"}},
        {"empty", "", {}},
        {"absent", QVariant(), {}},
        {"an empty piece stays empty", "a.png,,b.png", {kBase + "a.png", "", kBase + "b.png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewsAddresses::thumbnails(c.text, kBase), c.addresses);
    }
}

} // namespace
