/*
 * Checks the news lists, the praise counter and the pictures and pages that KuaiboNewsService
 * serves under the oa role. The tests fetch over HTTP and compare the answers with
 * KuaiboNewsService::news(), which gives the items of a category directly. Items fetched from a
 * list lead on to further requests: their publish time asks for the next page, their code is
 * praised, and their relative addresses are loaded.
 */
#include "HttpClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/KuaiboNewsService.h"

#include <QImage>
#include <QJsonDocument>
#include <QUrlQuery>

using devserver::KuaiboNewsService;

namespace {

class KuaiboNewsServiceTest : public testsupport::DevServerFixture {
protected:
    // server().url() expects the path after the role's base, so the leading "/velt_oa/" (9
    // characters) is cut off. Each path passed in must begin with it.
    HttpResult get(const QString &path, const QList<QPair<QString, QString>> &query = {})
    {
        QUrl url = server().url("oa", path.mid(QStringLiteral("/velt_oa/").size()));
        QUrlQuery q;
        for (const auto &f : query)
            q.addQueryItem(f.first, f.second);
        url.setQuery(q);
        const HttpResult r = client.get(url);
        EXPECT_TRUE(r.finished);
        return r;
    }
    // The reply becomes a QVariant because some endpoints answer with an array and others with an
    // object; the caller picks toList() or toMap().
    QVariant getJson(const QString &path, const QList<QPair<QString, QString>> &query = {})
    {
        const HttpResult r = get(path, query);
        EXPECT_EQ(r.status, 200) << r.body.constData();
        return QJsonDocument::fromJson(r.body).toVariant();
    }
    HttpClient client;
};

TEST_F(KuaiboNewsServiceTest, FrontListsServeEachCategoryUpToThePageSize)
{
    const QVariantList batch = getJson(KuaiboNewsService::frontBatchPath(), {{"tags", ""}}).toList();
    ASSERT_EQ(batch.size(), 3);
    // One with a page, one with text only.
    EXPECT_TRUE(batch[0].toMap().contains("htmlUrl"));
    EXPECT_FALSE(batch[1].toMap().contains("htmlUrl"));
    EXPECT_FALSE(batch[1].toMap().value("fileContent").toString().isEmpty());

    // Expected item counts for the categories 1 to 6 at a page size of 8. Category 1 holds 14
    // items and is cut to 8, while category 4 has just 3 to give.
    const QList<int> sizes{8, 8, 6, 3, 8, 1};
    for (int c = 1; c <= 6; ++c) {
        const QVariantList items = getJson(KuaiboNewsService::pushNewsPath(),
                                           {{"tags", ""}, {"ismore", "0"}, {"newsCa", QString::number(c)}, {"pageSize", "8"}})
                                       .toList();
        ASSERT_EQ(items.size(), sizes[c - 1]) << "category " << c;
        const QVariantMap first = items.first().toMap();
        EXPECT_EQ(first.value("categoryName").toString(), KuaiboNewsService::categoryNames()[c - 1]);
        EXPECT_EQ(first.value("newsCategoryCode").toString(), QString::number(c));
        // Each item must be strictly older than the one before it. The paging test below relies on
        // such an order when it continues from the last publish time.
        for (int i = 1; i < items.size(); ++i)
            EXPECT_LT(items[i].toMap().value("publishTime").toLongLong(),
                      items[i - 1].toMap().value("publishTime").toLongLong());
    }
    // An unknown category answers with an empty array and status 200, which getJson() checks.
    EXPECT_TRUE(getJson(KuaiboNewsService::pushNewsPath(), {{"newsCa", "9"}, {"pageSize", "8"}}).toList().isEmpty());
}

TEST_F(KuaiboNewsServiceTest, MoreListPagesByEndTimeInDayGroupsUntilNothingIsLeft)
{
    const QVariantList all = KuaiboNewsService::news("1");
    ASSERT_EQ(all.size(), 14);
    QList<QVariant> seen;
    QString endTime;
    // The loop normally ends at the first empty answer. The bound of 10 keeps the test finite if
    // groups never ran out; the size check below would then fail.
    for (int page = 0; page < 10; ++page) {
        QList<QPair<QString, QString>> q{{"tags", ""}, {"ismore", "1"}, {"newsCa", "1"}};
        if (!endTime.isEmpty())
            q.append({"endTime", endTime});
        const QVariantList groups = getJson(KuaiboNewsService::moreNewsPath(), q).toList();
        if (groups.isEmpty())
            break;
        EXPECT_LE(groups.size(), 3);
        // Each group is itself a list. Appending g.toList() adds its items one by one, which
        // flattens the groups for the comparison; appending g would add the group as a single
        // element.
        for (const QVariant &g : groups)
            seen.append(g.toList());
        // The next request continues from the publish time of the last item seen. If the server
        // included that moment again, the item would come twice and the total would exceed 14.
        endTime = QString::number(groups.last().toList().last().toMap().value("publishTime").toLongLong());
    }
    ASSERT_EQ(seen.size(), all.size());
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(seen[i].toMap().value("newsCode"), all[i].toMap().value("newsCode"));
}

TEST_F(KuaiboNewsServiceTest, PraiseRaisesTheServedCountAndRefusesUnknownCodes)
{
    // news() is read before any praise and gives the starting count. Two accepted praises of the
    // same code must raise the served count by 2, and the refused one must add nothing.
    const QVariantMap before = KuaiboNewsService::news("2").first().toMap();
    const QString code = before.value("newsCode").toString();
    EXPECT_EQ(getJson(KuaiboNewsService::praisePath(), {{"newsCode", code}}).toMap().value("result").toInt(), 1);
    EXPECT_EQ(getJson(KuaiboNewsService::praisePath(), {{"newsCode", code}}).toMap().value("result").toInt(), 1);
    EXPECT_EQ(getJson(KuaiboNewsService::praisePath(), {{"newsCode", "nope"}}).toMap().value("result").toInt(), 0);
    const QVariantMap after = getJson(KuaiboNewsService::pushNewsPath(), {{"newsCa", "2"}, {"pageSize", "8"}})
                                  .toList()
                                  .first()
                                  .toMap();
    EXPECT_EQ(after.value("praiseCount").toInt(), before.value("praiseCount").toInt() + 2);
}

TEST_F(KuaiboNewsServiceTest, PicturesAndPagesOfEveryItemAreServedButOnePictureIsMissing)
{
    // One item in the demo data has a picture that answers 404. It is counted, and its pages are
    // left out by the continue; a second missing picture would fail the final check.
    int missing = 0;
    for (int c = 1; c <= 6; ++c) {
        for (const QVariant &v : KuaiboNewsService::news(QString::number(c))) {
            const QVariantMap item = v.toMap();
            const HttpResult pic = get("/velt_oa/" + item.value("thumbnailUrl").toString());
            if (pic.status == 404) {
                ++missing;
                continue;
            }
            ASSERT_EQ(pic.status, 200);
            EXPECT_EQ(pic.contentType, "image/png");
            const QImage image = QImage::fromData(pic.body, "PNG");
            EXPECT_EQ(image.size(), QSize(160, 120));
            const HttpResult page = get("/velt_oa/" + item.value("htmlUrl").toString());
            EXPECT_EQ(page.status, 200);
            // The page behind htmlUrl has pictures, and the one behind filterImgUrl is the same
            // item's text without them.
            EXPECT_TRUE(page.body.contains("<img"));
            const HttpResult text = get("/velt_oa/" + item.value("filterImgUrl").toString());
            EXPECT_EQ(text.status, 200);
            EXPECT_FALSE(text.body.contains("<img"));
            // The title stands in HTML, so it is escaped and turned into UTF-8 before the search;
            // a title with "&" would otherwise not be found.
            EXPECT_TRUE(text.body.contains(item.value("newsTitle").toString().toHtmlEscaped().toUtf8()));
        }
    }
    EXPECT_EQ(missing, 1);
}

} // namespace
