#include "HttpClient.h"

#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include <QElapsedTimer>

#include <atomic>

using devserver::Reply;

namespace {

class DevServerReplyTest : public testsupport::DevServerFixture {
protected:
    static constexpr const char *kPath = "/velt_oa//x/reply.action";
    QUrl url() { return server().url("oa", "/x/reply.action"); }
    HttpClient client;
};

TEST_F(DevServerReplyTest, OverridesAnswerAnyBodyContentTypeAndStatus)
{
    struct Case {
        const char *name;
        Reply reply;
        int status;
        QByteArray contentType;
        QByteArray body;
    };
    const Case cases[] = {
        {"bare number", Reply::json(42), 200, "application/json;charset=UTF-8", "42"},
        {"bare fraction", Reply::json(2.5), 200, "application/json;charset=UTF-8", "2.5"},
        {"bare text", Reply::json(QStringLiteral("中文")), 200, "application/json;charset=UTF-8", "\"中文\""},
        {"bare array", Reply::json(QVariantList{1, "a", QVariantMap{{"k", false}}}), 200,
         "application/json;charset=UTF-8", "[1,\"a\",{\"k\":false}]"},
        {"null", Reply::json(QVariant::fromValue(nullptr)), 200, "application/json;charset=UTF-8", "null"},
        {"other content type", Reply::raw("plain <b>text</b>", "text/html"), 200, "text/html", "plain <b>text</b>"},
        {"error status with JSON", Reply::json(QVariantMap{{"result", 0}}, 503), 503, "application/json;charset=UTF-8",
         "{\"result\":0}"},
        {"status changed later", Reply::raw("", "text/plain").withStatus(500), 500, "text/plain", ""},
        {"created", Reply::json(QVariantMap{{"id", 7}}, 201), 201, "application/json;charset=UTF-8", "{\"id\":7}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("oa", kPath, c.reply);
        const HttpResult result = client.get(url());
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.contentType, c.contentType);
        EXPECT_EQ(result.body, c.body);
    }
}

TEST_F(DevServerReplyTest, DelayedReplyComesAfterItsDelayWithoutHoldingUpOthers)
{
    server().setReply("oa", kPath, Reply::json(QVariantMap{{"late", true}}).withDelay(400));
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *late = client.start("GET", url());
    // Sent after the delayed one, answered first: the delay does not block the server.
    const HttpResult quick = client.get(server().url("cms", "/city/list.action"));
    EXPECT_EQ(quick.status, 200);
    EXPECT_FALSE(late->isFinished());
    const HttpResult delayed = HttpClient::finish(late);
    ASSERT_TRUE(delayed.finished);
    EXPECT_GE(timer.elapsed(), 400);
    EXPECT_EQ(delayed.status, 200);
    EXPECT_EQ(delayed.body, "{\"late\":true}");
}

TEST_F(DevServerReplyTest, DroppedConnectionGivesTheClientAnErrorAndNoStatus)
{
    server().setReply("oa", "POST", kPath, Reply::drop().withDelay(50));
    const HttpResult result = client.post(url(), "a=1");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.error, QNetworkReply::RemoteHostClosedError);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.body.isEmpty());
    // Qt's client sends the request once more when the connection closes without an
    // answer, so the server sees it once or twice; it is dropped every time.
    const QList<devserver::Request> seen = server().requests();
    ASSERT_GE(seen.size(), 1);
    ASSERT_LE(seen.size(), 2);
    for (const devserver::Request &request : seen)
        EXPECT_EQ(request.form.value("a"), "1");
}

TEST_F(DevServerReplyTest, ReplyThatNeverComesTimesTheClientOutAndStopStillEndsQuickly)
{
    server().setReply("oa", kPath, Reply::never());
    const HttpResult timedOut = client.get(url(), 300);
    ASSERT_TRUE(timedOut.finished);
    // The client's timer is coarse (it may fire up to 5% early); what matters is that the
    // reply ended by the client giving up, not by an answer.
    EXPECT_GE(timedOut.elapsedMs, 280);
    EXPECT_EQ(timedOut.error, QNetworkReply::OperationCanceledError);
    EXPECT_EQ(timedOut.status, 0);

    // A second one is left hanging; stopping the server closes it.
    QNetworkReply *hanging = client.start("GET", url());
    ASSERT_TRUE(waitForRequests(2));
    testsupport::settle(50);
    EXPECT_FALSE(hanging->isFinished());
    // Not held by the connection that waits for an answer that never comes: a stop that
    // waited for it would not end at all.
    QElapsedTimer timer;
    timer.start();
    server().stop();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(server().isRunning());
    EXPECT_EQ(server().baseAddress("oa"), QString());
    const HttpResult closed = HttpClient::finish(hanging);
    ASSERT_TRUE(closed.finished);
    EXPECT_NE(closed.error, QNetworkReply::NoError);
    EXPECT_EQ(closed.status, 0);
    // The log survives the stop.
    EXPECT_EQ(server().requestCount(), 2);
}

TEST_F(DevServerReplyTest, HandlerComputesRepliesFromTheParsedRequestAndKeepsState)
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    server().setHandler("oa", "POST", kPath, [calls](const devserver::Request &request) {
        const int n = ++*calls;
        if (request.form.value("fail").toString() == "1")
            return Reply::json(QVariantMap{{"result", 0}, {"errMsg", "失败"}}, 500);
        return Reply::json(QVariantMap{{"call", n},
                                       {"name", request.form.value("name")},
                                       {"q", request.query.value("q")},
                                       {"role", request.role}});
    });
    const QUrl withQuery(url().toString() + "?q=1");
    const HttpResult first = client.post(withQuery, "name=%E6%9D%8E%E5%9B%9B");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, QStringLiteral("{\"call\":1,\"name\":\"李四\",\"q\":\"1\",\"role\":\"oa\"}").toUtf8());
    const HttpResult second = client.post(withQuery, "fail=1");
    EXPECT_EQ(second.status, 500);
    EXPECT_EQ(second.body, QStringLiteral("{\"errMsg\":\"失败\",\"result\":0}").toUtf8());
    EXPECT_EQ(calls->load(), 2);
    // A GET does not reach a POST handler.
    EXPECT_EQ(client.get(url()).status, 404);
    EXPECT_EQ(calls->load(), 2);
}

} // namespace
