#include "HttpClient.h"

#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include "devserver/services/PushEndpoints.h"

#include "devserver/services/PushGateway.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "devserver/services/GeocoderEndpoints.h"

namespace {

namespace GeocoderEndpoints = devserver::GeocoderEndpoints;

namespace PushEndpoints = devserver::PushEndpoints;

QByteArray form(const QList<QPair<QString, QString>> &fields)
{
    QUrlQuery q;
    for (const auto &f : fields)
        q.addQueryItem(f.first, QString::fromLatin1(QUrl::toPercentEncoding(f.second)));
    return q.query(QUrl::FullyEncoded).toUtf8();
}

class PushGatewayTest : public testsupport::DevServerFixture {
protected:
    QVariant post(const QString &role, const QString &path, const QList<QPair<QString, QString>> &fields)
    {
        const HttpResult r = client.post(server().url(role, path), form(fields));
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.status, 200) << r.body.constData();
        return QJsonDocument::fromJson(r.body).toVariant();
    }
    QString bind(const QString &token)
    {
        const QVariantMap answer = post("push", PushEndpoints::kBind, {{"apikey", "k"}, {"device_token", token}}).toMap();
        EXPECT_EQ(answer.value("error_code").toInt(), 0);
        EXPECT_FALSE(answer.value("user_id").toString().isEmpty());
        return answer.value("channel_id").toString();
    }
    QStringList listTags(const QString &channel)
    {
        const QVariantMap answer = post("push", PushEndpoints::kTagList, {{"channel_id", channel}}).toMap();
        QStringList names;
        for (const QVariant &t : answer.value("response_params").toMap().value("tags").toList())
            names.append(t.toMap().value("name").toString());
        return names;
    }
    QVariantList poll(const QString &channel)
    {
        QUrl url = server().url("push", PushEndpoints::kPoll);
        url.setQuery("channel_id=" + channel);
        const HttpResult r = client.get(url);
        return QJsonDocument::fromJson(r.body).toVariant().toMap().value("messages").toList();
    }
    HttpClient client;
};

TEST_F(PushGatewayTest, BindGivesStableIdsPerDeviceAndKeepsTagsPerChannel)
{
    const QString a = bind("aa01");
    EXPECT_EQ(bind("aa01"), a);
    const QString b = bind("bb02");
    EXPECT_NE(a, b);

    post("push", PushEndpoints::kTagSet, {{"channel_id", a}, {"tags", "浙江省,浙江省杭州市"}});
    post("push", PushEndpoints::kTagSet, {{"channel_id", b}, {"tags", "江苏省"}});
    EXPECT_EQ(listTags(a), QStringList({"浙江省", "浙江省杭州市"}));
    post("push", PushEndpoints::kTagDel, {{"channel_id", a}, {"tags", "浙江省"}});
    EXPECT_EQ(listTags(a), QStringList({"浙江省杭州市"}));
    EXPECT_EQ(listTags(b), QStringList({"江苏省"}));
}

TEST_F(PushGatewayTest, UnknownChannelAndMissingTokenAreRefused)
{
    EXPECT_NE(post("push", PushEndpoints::kTagList, {{"channel_id", "nope"}}).toMap().value("error_code").toInt(), 0);
    EXPECT_NE(post("push", PushEndpoints::kTagSet, {{"channel_id", "nope"}, {"tags", "x"}}).toMap().value("error_code").toInt(), 0);
    EXPECT_NE(post("push", PushEndpoints::kBind, {{"apikey", "k"}}).toMap().value("error_code").toInt(), 0);
}

TEST_F(PushGatewayTest, BindingsOutliveARestartAndAFreshDataFolderForgetsThem)
{
    const QString a = bind("aa01");
    post("push", PushEndpoints::kTagSet, {{"channel_id", a}, {"tags", "浙江省,江苏省"}});
    post("push", PushEndpoints::kTagDel, {{"channel_id", a}, {"tags", "江苏省"}});
    EXPECT_TRUE(QFile::exists(QDir(serverOptions().dataDir).filePath(devserver::PushGateway::kStateFile)));

    restartServer();
    EXPECT_EQ(bind("aa01"), a) << "the same device keeps its channel";
    EXPECT_EQ(listTags(a), QStringList({"浙江省"}));
    EXPECT_NE(bind("bb02"), a) << "new channels do not reuse a kept one";
    EXPECT_EQ(post("push", PushEndpoints::kPublish, {{"tags", "浙江省"}, {"title", "T"}}).toMap().value("channels").toInt(), 1);
    EXPECT_EQ(poll(a).size(), 1);

    restartServer(/*freshData=*/true);
    QUrl url = server().url("push", PushEndpoints::kPoll);
    url.setQuery("channel_id=" + a);
    const QVariantMap answer = QJsonDocument::fromJson(client.get(url).body).object().toVariantMap();
    EXPECT_EQ(answer.value("error_code").toInt(), devserver::PushGateway::kChannelNotBound);
}

TEST_F(PushGatewayTest, PublishReachesChannelsOfItsTagsAndTheOfficeServerServesIt)
{
    const QString hz = bind("aa01");
    const QString nj = bind("bb02");
    post("push", PushEndpoints::kTagSet, {{"channel_id", hz}, {"tags", "浙江省杭州市"}});
    post("push", PushEndpoints::kTagSet, {{"channel_id", nj}, {"tags", "江苏省"}});

    const QVariantMap published = post("push", PushEndpoints::kPublish,
                                       {{"tags", "浙江省杭州市"}, {"title", "放学安全"}, {"content", "注意交通"}}).toMap();
    EXPECT_EQ(published.value("channels").toInt(), 1);
    const QString fileCode = published.value("fileCode").toString();

    const QVariantList messages = poll(hz);
    ASSERT_EQ(messages.size(), 1);
    const QVariantMap payload = messages.first().toMap();
    EXPECT_EQ(payload.value("batch"), "1");
    EXPECT_EQ(payload.value("messageId"), fileCode);
    EXPECT_EQ(payload.value("title"), "放学安全");
    EXPECT_EQ(payload.value("aps").toMap().value("alert"), "放学安全");
    EXPECT_TRUE(payload.value("aps").toMap().contains("badge"));
    EXPECT_TRUE(payload.contains("senderName"));
    EXPECT_TRUE(payload.contains("sound"));
    EXPECT_TRUE(poll(hz).isEmpty()) << "polling drains the queue";
    EXPECT_TRUE(poll(nj).isEmpty());

    // The batch list: by tag and strictly newer than startTime.
    const QVariantList all = post("oa", "/fileInfo/getBatchFileListToInterface.action", {{"tags", "浙江省杭州市"}}).toList();
    ASSERT_FALSE(all.isEmpty());
    const QVariantMap newest = all.last().toMap();
    EXPECT_EQ(newest.value("fileCode"), fileCode);
    EXPECT_EQ(newest.value("fileContent"), "注意交通");
    const QString start = QString::number(newest.value("createTime").toLongLong());
    EXPECT_TRUE(post("oa", "/fileInfo/getBatchFileListToInterface.action",
                     {{"tags", "浙江省杭州市"}, {"startTime", start}}).toList().isEmpty());
    EXPECT_TRUE(post("oa", "/fileInfo/getBatchFileListToInterface.action", {{"tags", "江苏省"}}).toList().isEmpty());
    EXPECT_TRUE(post("oa", "/fileInfo/getBatchFileListToInterface.action", {}).toList().isEmpty());

    // The single file, type "B".
    const QVariantMap file = post("oa", "fileManager/getFileInfoToInterface.action",
                                  {{"fileCode", fileCode}, {"fileType", "B"}}).toMap();
    EXPECT_EQ(file.value("result").toMap().value("fileTitle"), "放学安全");
    EXPECT_EQ(file.value("result").toMap().value("content"), "注意交通");
    EXPECT_TRUE(post("oa", "fileManager/getFileInfoToInterface.action", {{"fileCode", "none"}, {"fileType", "B"}})
                    .toMap().value("result").isNull());
}

TEST_F(PushGatewayTest, ALongPollIsHeldUntilAPublicationOrItsWaitAndLosesNothingWhenItsClientLeaves)
{
    const QString hz = bind("aa01");
    post("push", PushEndpoints::kTagSet, {{"channel_id", hz}, {"tags", "浙江省"}});
    auto longPoll = [&](int waitSeconds) {
        QUrl url = server().url("push", PushEndpoints::kPoll);
        url.setQuery("channel_id=" + hz + "&wait=" + QString::number(waitSeconds));
        return client.start("GET", url);
    };
    auto messagesOf = [](const HttpResult &r) {
        return QJsonDocument::fromJson(r.body).toVariant().toMap().value("messages").toList();
    };

    // Held, then answered by the publication.
    QNetworkReply *held = longPoll(10);
    testsupport::settle(400);
    EXPECT_FALSE(held->isFinished()) << "nothing queued: the poll is held";
    QElapsedTimer sincePublished;
    sincePublished.start();
    post("push", PushEndpoints::kPublish, {{"tags", "浙江省"}, {"title", "held"}});
    const HttpResult answered = HttpClient::finish(held);
    EXPECT_LT(sincePublished.elapsed(), 1000);
    ASSERT_EQ(messagesOf(answered).size(), 1);
    EXPECT_EQ(messagesOf(answered).first().toMap().value("title"), "held");

    // Nothing published: answered empty when the wait runs out, not before.
    QElapsedTimer waited;
    waited.start();
    const HttpResult empty = HttpClient::finish(longPoll(1));
    EXPECT_EQ(empty.status, 200);
    EXPECT_GE(waited.elapsed(), 900);
    EXPECT_TRUE(messagesOf(empty).isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(empty.body).toVariant().toMap().value("error_code").toInt(), 0);

    // A client that gave up on its held poll: what is published afterwards waits for the
    // next poll instead of going to the closed one.
    QNetworkReply *abandoned = longPoll(10);
    testsupport::settle(300);
    abandoned->abort();
    abandoned->deleteLater();
    testsupport::settle(300);
    post("push", PushEndpoints::kPublish, {{"tags", "浙江省"}, {"title", "kept"}});
    const QVariantList kept = poll(hz);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().toMap().value("title"), "kept");

    // A queue that is not empty is answered at once, wait or not.
    post("push", PushEndpoints::kPublish, {{"tags", "浙江省"}, {"title", "queued"}});
    waited.restart();
    EXPECT_EQ(messagesOf(HttpClient::finish(longPoll(10))).size(), 1);
    EXPECT_LT(waited.elapsed(), 1000);
}

TEST_F(PushGatewayTest, DemoBroadcastsServeTheDemoPositionsTags)
{
    const QVariantList demo = post("oa", "/fileInfo/getBatchFileListToInterface.action",
                                   {{"tags", "浙江省,浙江省杭州市,浙江省杭州市西湖区"}}).toList();
    ASSERT_GE(demo.size(), 3);
    qint64 last = 0;
    for (const QVariant &item : demo) {
        EXPECT_GT(item.toMap().value("createTime").toLongLong(), last) << "oldest first";
        last = item.toMap().value("createTime").toLongLong();
    }
}

TEST_F(PushGatewayTest, GeocoderAnswersPlacesOfItsTableAndErrorsOtherwise)
{
    auto geocode = [&](const QString &location) {
        QUrl url = server().url("geocoder", GeocoderEndpoints::kReverse);
        QUrlQuery q;
        q.addQueryItem("ak", "k");
        q.addQueryItem("location", location);
        q.addQueryItem("output", "json");
        url.setQuery(q);
        return QJsonDocument::fromJson(client.get(url).body).toVariant().toMap();
    };
    const QVariantMap hz = geocode("30.2590,120.1302");
    EXPECT_EQ(hz.value("status").toInt(), 0);
    const QVariantMap comp = hz.value("result").toMap().value("addressComponent").toMap();
    EXPECT_EQ(comp.value("province"), "浙江省");
    EXPECT_EQ(comp.value("city"), "杭州市");
    EXPECT_EQ(comp.value("district"), "西湖区");
    EXPECT_NE(geocode("0,0").value("status").toInt(), 0);
    EXPECT_NE(geocode("garbage").value("status").toInt(), 0);
}

TEST_F(PushGatewayTest, RegionListGivesOneLevelByParent)
{
    const QVariantList provinces = post("oa", "city/list.action", {}).toList();
    ASSERT_FALSE(provinces.isEmpty());
    for (const QVariant &p : provinces)
        EXPECT_EQ(p.toMap().value("adminRegion"), "1");
    const QVariantList cities = post("oa", "city/list.action", {{"pid", "330000"}}).toList();
    ASSERT_FALSE(cities.isEmpty());
    EXPECT_EQ(cities.first().toMap().value("locationName"), "杭州市");
    EXPECT_EQ(cities.first().toMap().value("adminRegion"), "2");
    EXPECT_TRUE(post("oa", "city/list.action", {{"pid", "330106"}}).toList().isEmpty());
}

} // namespace
