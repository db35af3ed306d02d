/*
 * Checks the news endpoints by sending requests through a RoleClient to the fixture's server and
 * reading the JSON replies as maps. Sections, areas, articles, banners and pictures are compared
 * by row counts and by the fields that set rows apart. Favourites and comment actions run as
 * ordered tables of steps, since a step's expected answer depends on what earlier steps left on
 * the server. The comment test also reads the list before and after its writes, so its
 * expectations are differences rather than fixed totals.
 */
#include "RoleClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/NewsEndpoints.h"
#include "devserver/services/NewsService.h"

#include <QJsonArray>
#include <QJsonObject>

namespace NewsEndpoints = devserver::NewsEndpoints;

namespace {

class NewsServiceTest : public testsupport::DevServerFixture {
protected:
    // Turns the reply document into a map, so a reply that is a bare array or no JSON comes out as
    // an empty map and fails at the lookup of its fields.
    QVariantMap get(const char *path, const RoleClient::Fields &fields = {})
    {
        return client().get(NewsEndpoints::kRole, path, fields).toVariant().toMap();
    }
    QVariantMap post(const char *path, const RoleClient::Fields &fields = {})
    {
        return client().post(NewsEndpoints::kRole, path, fields).toVariant().toMap();
    }
    RoleClient &client()
    {
        // Built on the first request, so server() is called from a test body and not while the
        // fixture object is being constructed. GoogleTest makes a new fixture object per test, so
        // no client is carried from one test to the next.
        if (!m_client)
            m_client = std::make_unique<RoleClient>(server());
        return *m_client;
    }

private:
    std::unique_ptr<RoleClient> m_client;
};

TEST_F(NewsServiceTest, TwoAreasOfTwelveShownChannelsAndTheAreaList)
{
    const QVariantMap twelve = get(NewsEndpoints::kSections, {{"valueKey", "0"}, {"areaId", "12"}});
    // QVariant compares numbers by value, so it does not matter which numeric type the JSON parser
    // chose for 7.
    EXPECT_EQ(twelve.value("VALUEKEY"), QVariant(7));
    const QVariantList channels = twelve.value("result").toList();
    QSet<int> orders;
    int shown = 0;
    for (const QVariant &c : channels) {
        if (c.toMap().value("SECTIONSTATUS") == "S") {
            ++shown;
            // A set drops duplicates: two shown rows with the same order number, or two lacking
            // one and read as 0, would leave fewer than 12 entries.
            orders.insert(c.toMap().value("ORDERBYNUM").toInt());
        }
    }
    EXPECT_EQ(shown, 12);
    EXPECT_EQ(orders.size(), 12) << "distinct orders";
    // The reply also carries rows that are not shown. The last check of this test counts 13 for
    // this area: 12 with status S and one other.
    EXPECT_GT(channels.size(), shown) << "a row of another status";
    EXPECT_EQ(get(NewsEndpoints::kSections, {{"areaId", "13"}}).value("result").toList().size(), 12);
    EXPECT_TRUE(get(NewsEndpoints::kSections, {{"areaId", "99"}}).value("result").toList().isEmpty());
    EXPECT_EQ(get(NewsEndpoints::kAreas).value("result").toList().size(), 8);

    // A test can change an area's channel list between requests.
    client().post(NewsEndpoints::kRole, NewsEndpoints::kSetChannels, {{"areaId", "12"}, {"result", R"([{"SECTIONID":5,"SECTIONSTATUS":"S"}])"}});
    EXPECT_EQ(get(NewsEndpoints::kSections, {{"areaId", "12"}}).value("result").toList().size(), 1);
    // Posting without a result field drops the replacement list, so the area goes back from 1 row
    // to its own 13.
    client().post(NewsEndpoints::kRole, NewsEndpoints::kSetChannels, {{"areaId", "12"}});
    EXPECT_EQ(get(NewsEndpoints::kSections, {{"areaId", "12"}}).value("result").toList().size(), 13);
}

TEST_F(NewsServiceTest, ArticlesPageAndCoverEveryKind)
{
    QList<int> sizes;
    QSet<int> types;
    // Pages of 15 give 15, 15 and 10 rows, 40 in total. Page 4 lies past the end and must be an
    // empty list, not an error or a repeat of the last page.
    for (const char *page : {"1", "2", "3", "4"}) {
        const QVariantList rows = get(NewsEndpoints::kArticles, {{"page", page}, {"rows", "15"}, {"sectionId", "111"}}).value("rows").toList();
        sizes << rows.size();
        for (const QVariant &r : rows)
            types.insert(r.toMap().value("TYPEID").toInt());
    }
    EXPECT_EQ(sizes, (QList<int>{15, 15, 10, 0}));
    // Equality of sets fails on a missing kind and on an unexpected one alike; a row without
    // TYPEID would add a 0.
    EXPECT_EQ(types, (QSet<int>{1, 2, 3, 7}));
    EXPECT_EQ(get(NewsEndpoints::kBanners, {{"sectionId", "111"}}).value("result").toList().size(), 3);
    EXPECT_TRUE(get(NewsEndpoints::kBanners, {{"sectionId", "105"}}).value("result").toList().isEmpty());
    const QVariantList pictures = get(NewsEndpoints::kPictures, {{"page", "1"}, {"rows", "10"}, {"articleId", "111003"}}).value("result").toList();
    // Stops the test here on a wrong count, because the next line indexes the first picture.
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_TRUE(pictures[0].toMap().value("IMAGEPATH").toString().endsWith("-640x320.png"));
    // Fetched raw because the article page is HTML, which the JSON helpers could not return. The
    // page of article 111001 must mention the page of 111002.
    const HttpResult page = client().getRaw(NewsEndpoints::kRole, "/velt_cms4m/article/111001.html");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("111002.html"));
}

TEST_F(NewsServiceTest, FavouritesKeepStatePerUserAndArticle)
{
    const RoleClient::Fields mine{{"articleId", "7"}, {"userId", "U1"}};
    struct Step {
        const char *name;
        const char *path;
        RoleClient::Fields fields;
        const char *result;
    };
    // The order matters: the insert turns the answer of the same query from 0 to 1, and the first
    // delete turns it back. The other user's query sits between the insert and the delete, so a
    // state shared by all users would show there.
    const Step steps[] = {
        {"not yet", NewsEndpoints::kIsFavourite, mine, "0"},
        {"insert", NewsEndpoints::kInsertFavourite, mine, "1"},
        {"now", NewsEndpoints::kIsFavourite, mine, "1"},
        {"other user", NewsEndpoints::kIsFavourite, {{"articleId", "7"}, {"userId", "U2"}}, "0"},
        {"insert without user", NewsEndpoints::kInsertFavourite, {{"articleId", "7"}}, "0"},
        {"delete", NewsEndpoints::kDeleteFavourite, mine, "1"},
        {"delete again", NewsEndpoints::kDeleteFavourite, mine, "0"},
        {"gone", NewsEndpoints::kIsFavourite, mine, "0"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // QVariant built from a C string holds a QString, so the expected results are the texts
        // "0" and "1".
        EXPECT_EQ(get(s.path, s.fields).value("result"), QVariant(s.result));
    }
}

TEST_F(NewsServiceTest, CommentsPageAndAnswerEachActionOnce)
{
    const QVariantMap first = get(NewsEndpoints::kComments, {{"page", "1"}, {"rows", "10"}, {"articleId", "111018"}, {"userId", "U1"}});
    // Kept as the baseline for the totals checked after the writes. It must exceed 10 so that the
    // first page is full and a further one exists.
    const int total = first.value("total").toInt();
    EXPECT_GT(total, 10);
    EXPECT_EQ(first.value("rows").toList().size(), 10);
    const QVariantMap comment = first.value("rows").toList().first().toMap();
    const QString id = comment.value("COMMENTARYID").toString();

    struct Step {
        const char *name;
        RoleClient::Fields fields;
        const char *result;
    };
    // Praise, tread and report are each accepted once per user and comment, independently of one
    // another. Praise by U1 therefore does not block tread by U1 or praise by U2, while a repeat
    // gets the error named after its action.
    const Step steps[] = {
        {"praise", {{"commentaryId", id}, {"userId", "U1"}, {"actionType", "1"}}, "success"},
        {"praise again", {{"commentaryId", id}, {"userId", "U1"}, {"actionType", "1"}}, "error_praise"},
        {"tread", {{"commentaryId", id}, {"userId", "U1"}, {"actionType", "2"}}, "success"},
        {"tread again", {{"commentaryId", id}, {"userId", "U1"}, {"actionType", "2"}}, "error_tread"},
        {"report", {{"commentaryId", id}, {"userId", "U1"}, {"actionType", "3"}}, "success"},
        {"report again", {{"commentaryId", id}, {"userId", "U1"}, {"actionType", "3"}}, "error_report"},
        {"another user", {{"commentaryId", id}, {"userId", "U2"}, {"actionType", "1"}}, "success"},
        {"unknown comment", {{"commentaryId", "1"}, {"userId", "U1"}, {"actionType", "1"}}, "error_request"},
        {"unknown type", {{"commentaryId", id}, {"userId", "U1"}, {"actionType", "9"}}, "error_request"},
        {"no user", {{"commentaryId", id}, {"actionType", "1"}}, "error_request"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(post(NewsEndpoints::kCommentAction, s.fields).value("result"), QVariant(s.result));
    }
    const QVariantMap after = get(NewsEndpoints::kComments, {{"page", "1"}, {"rows", "10"}, {"articleId", "111018"}, {"userId", "U1"}})
                                  .value("rows").toList().first().toMap();
    // Two of the steps were accepted praises, one from U1 and one from U2. The repeated praise and
    // the refused requests must not have counted.
    EXPECT_EQ(after.value("PRAISECOUNT").toInt(), comment.value("PRAISECOUNT").toInt() + 2);
    // The flags describe the user named in the request, here U1, who both praised and trod on this
    // comment.
    EXPECT_EQ(after.value("PRAISE"), QVariant("Y"));
    EXPECT_EQ(after.value("TREAD"), QVariant("Y"));

    // One character over the limit, the smallest length that has to be refused.
    const QString tooLong(devserver::NewsService::kMaxCommentLength + 1, QChar(u'字'));
    const Step writes[] = {
        {"written", {{"content", "  "}, {"anonymousType", "0"}, {"articleId", "111018"}, {"userId", "U1"}}, "success"},
        {"refused word", {{"content", "赌博网站"}, {"anonymousType", "0"}, {"articleId", "111018"}, {"userId", "U1"}}, "word_error"},
        {"too long", {{"content", tooLong}, {"anonymousType", "0"}, {"articleId", "111018"}, {"userId", "U1"}}, "fail"},
    };
    for (const Step &s : writes) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(post(NewsEndpoints::kWriteComment, s.fields).value("result"), QVariant(s.result));
    }
    // Of the three writes just one was accepted, so the total grows by one; the refused ones left
    // nothing behind.
    EXPECT_EQ(get(NewsEndpoints::kComments, {{"page", "1"}, {"rows", "10"}, {"articleId", "111018"}}).value("total").toInt(), total + 1);
    const QVariantList last = get(NewsEndpoints::kComments, {{"page", "3"}, {"rows", "10"}, {"articleId", "111018"}}).value("rows").toList();
    // Page 3 holds what is left after two full pages of 10. With 24 comments before the write, for
    // example, it would hold 25 - 20 = 5.
    EXPECT_EQ(last.size(), total + 1 - 20);
}

} // namespace
