/*
 * Requests the book role's lists, category tree, book details and chapter texts over HTTP and
 * compares them with fixed demo data. Requests go through get(), which makes one RoleClient per
 * fixture object and hands back the parsed JSON document. The tests then look at the raw JSON
 * where key names and nulls matter, or pass it to BookReplies to see that the records can read it.
 */
#include "RoleClient.h"

#include "support/DevServerFixture.h"

#include "model/BookReplies.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

class AudioBookServiceTest : public testsupport::DevServerFixture {
protected:
    QJsonDocument get(const char *path, const RoleClient::Fields &fields = {})
    {
        // Made on the first request, so the class needs no SetUp of its own; later requests in the
        // same test reuse it.
        if (!m_client)
            m_client = std::make_unique<RoleClient>(server());
        return m_client->get("book", path, fields);
    }

private:
    std::unique_ptr<RoleClient> m_client;
};

constexpr char kList[] = "/velt_book/book/getBookListToInterface.action";

// In these cases a request with pageNumber gets rows spelling the flag "isend", and one without it
// gets "isSend". Category 101 holds 35 books, so at ten a page, page 4 has 35 - 30 = 5 rows and
// page 5 has none.
TEST_F(AudioBookServiceTest, HomeListsAndPagedListsSpellTheFlagTheirWay)
{
    struct Case {
        const char *name;
        RoleClient::Fields fields;
        const char *flag;
        int rows;
    } cases[] = {
        {"recommended", {{"isrecommend", "1"}}, "isSend", 3},
        {"best sellers, home", {{"bestSeller", "1"}}, "isSend", 6},
        {"new books, home", {{"newPublish", "1"}}, "isSend", 6},
        {"category page 1", {{"pageNumber", "1"}, {"pageSize", "10"}, {"categoryCode", "101"}}, "isend", 10},
        {"category page 4", {{"pageNumber", "4"}, {"pageSize", "10"}, {"categoryCode", "101"}}, "isend", 5},
        {"category page 5", {{"pageNumber", "5"}, {"pageSize", "10"}, {"categoryCode", "101"}}, "isend", 0},
        {"best sellers, page 1", {{"pageNumber", "1"}, {"pageSize", "10"}, {"bestSeller", "1"}}, "isend", 10},
        {"empty subcategory", {{"pageNumber", "1"}, {"pageSize", "10"}, {"categoryCode", "2011"}}, "isend", 0},
    };
    for (const Case &c : cases) {
        const QJsonObject reply = get(kList, c.fields).object();
        const QJsonArray rows = reply.value("rows").toArray();
        EXPECT_EQ(rows.size(), c.rows) << c.name;
        // With no rows this loop does not run, so the empty cases check the count alone.
        for (const QJsonValue &row : rows) {
            EXPECT_TRUE(row.toObject().contains(c.flag)) << c.name;
            EXPECT_FALSE(row.toObject().contains("chapters")) << c.name;
        }
    }
    EXPECT_EQ(get(kList, {{"pageNumber", "1"}, {"categoryCode", "101"}}).object().value("total").toInt(), 35);
    // The best sellers come most clicked first; the records read them.
    const auto best = BookReplies::homeList(get(kList, {{"bestSeller", "1"}}).toVariant());
    // first() needs a non-empty list, so an empty one has to end the test here.
    ASSERT_FALSE(best.isEmpty());
    EXPECT_EQ(best.first()->bookCode(), "B001");
    EXPECT_EQ(best.first()->imgUrl(), "upload/images/b001-300x400.png");
}

TEST_F(AudioBookServiceTest, TheTreeIsABareArrayWithAChildlessParent)
{
    const QJsonArray tree = get("/velt_book/category/getBookCategoryListToInterface.action").array();
    ASSERT_EQ(tree.size(), 3);
    EXPECT_EQ(tree[0].toObject().value("childCategory").toArray().size(), 3);
    EXPECT_TRUE(tree[2].toObject().value("childCategory").toArray().isEmpty());
    // isNull() is true only for a key that is present with null; a missing key would read as
    // undefined. A leaf therefore has to send childCategory as null, unlike the parent above.
    EXPECT_TRUE(tree[0].toObject().value("childCategory").toArray()[1].toObject().value("childCategory").isNull());
}

TEST_F(AudioBookServiceTest, DetailsAndChapterTextsByCode)
{
    const auto book = BookReplies::detail(
        get("/velt_book/book/getBookAndChapterToInterface.action", {{"bookCode", "B001"}}).toVariant());
    ASSERT_TRUE(book);
    EXPECT_EQ(book->isSend(), 0);
    EXPECT_EQ(book->collectionCode(), "COL-B001");
    ASSERT_EQ(book->chaptersArray().size(), 10);
    EXPECT_EQ(book->chapterCount(), 10);
    EXPECT_EQ(book->chaptersArray()[0]->audioUrl(), "upload/audio/chapter-01.mp3");
    EXPECT_EQ(book->chaptersArray()[9]->audioUrl(), "upload/audio/chapter-10.mp3");
    // Chapters inside the details carry no text; it is asked for by chapterCode, as at the end of
    // this test.
    EXPECT_TRUE(book->chaptersArray()[0]->chapterContent().isNull());

    // A book without chapters or collection code still has to give a record, not a null result.
    const auto noChapters = BookReplies::detail(
        get("/velt_book/book/getBookAndChapterToInterface.action", {{"bookCode", "B003"}}).toVariant());
    ASSERT_TRUE(noChapters);
    EXPECT_TRUE(noChapters->chaptersArray().isEmpty());
    EXPECT_TRUE(noChapters->collectionCode().isNull());
    EXPECT_TRUE(get("/velt_book/book/getBookAndChapterToInterface.action", {{"bookCode", "nope"}}).object().isEmpty());

    const auto chapter = BookReplies::chapterContent(
        get("/velt_book/book/getChapterContentToInterface.action", {{"chapterCode", "B001-C02"}}).toVariant());
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->chapterName(), "橡果不见了");
    EXPECT_TRUE(chapter->chapterContent().contains("第2章"));
}

} // namespace
