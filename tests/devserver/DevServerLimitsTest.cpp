// What keeps a long local run and a hostile client from exhausting the devserver: idle
// connections are closed, oversized bodies refused before they are read, and the request
// log keeps a bounded number of requests in memory.
#include "HttpClient.h"
#include "RawClient.h"

#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include "devserver/RequestLog.h"

#include <QFile>
#include <QTemporaryDir>

using devserver::Reply;
using devserver::RequestLog;

namespace {

class DevServerLimitsTest : public testsupport::DevServerFixture {
protected:
    // The other options keep the fixture's values. Both tests call this first, since the replies
    // they set and the ports they ask for belong to the server it starts.
    void restartWith(int idleTimeoutMs, qsizetype maxBodyBytes)
    {
        devserver::DevServer::Options options = serverOptions();
        options.idleTimeoutMs = idleTimeoutMs;
        options.maxBodyBytes = maxBodyBytes;
        startServer(options);
    }
};

TEST_F(DevServerLimitsTest, IdleConnectionsAreClosedButBusyOnesAreNot)
{
    // The body limit is left at the parser's own maximum, so only the 300 ms idle timeout can end
    // these connections.
    restartWith(300, devserver::RequestParser::kMaxBodyBytes);
    server().setReply("mainsite", "GET", "/never", Reply::never());
    struct Case {
        const char *name;
        QByteArray sent;
    };
    // Each case stops at a later stage of a request: no bytes, a head without its closing blank
    // line, 3 of 1000 announced body bytes, and a complete request whose reply is withheld.
    const Case cases[] = {
        {"nothing sent", ""},
        {"half a head", "GET /x HTTP/1.1\r\nHost: x\r\n"},
        {"a body announced and not sent", "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nabc"},
        {"a reply that never comes", "GET /never HTTP/1.1\r\nHost: x\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawClient raw;
        ASSERT_TRUE(raw.connectTo(server().port("mainsite")));
        raw.send(c.sent);
        EXPECT_TRUE(raw.waitForClose()) << "the server closes an idle connection";
        EXPECT_TRUE(raw.received().isEmpty()) << "and answers nothing";
    }

    // A download that takes several idle periods but keeps sending is not cut.
    const QByteArray body(60'000, 'x');
    // At 50,000 bytes a second the 60,000 bytes take about 1.2 s, four times the idle timeout, so
    // a timer that counted from the start of the connection would cut the body short.
    server().setReply("mainsite", "GET", "/slow", Reply::raw(body, "text/plain").withThrottle(50'000));
    HttpClient client;
    const HttpResult r = client.get(server().url("mainsite", "/slow"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), body.size());
}

TEST_F(DevServerLimitsTest, BodyOverTheLimitIsRefusedBeforeItIsRead)
{
    // With 30 s of allowed idleness, the close awaited below comes from the refusal and not from
    // the timeout.
    restartWith(30'000, 1000);
    server().setReply("mainsite", "POST", "/upload", Reply::json(QVariantMap{{"result", 1}}));
    // The head alone: the answer must come without the body being sent.
    RawClient raw;
    ASSERT_TRUE(raw.connectTo(server().port("mainsite")));
    raw.send("POST /upload HTTP/1.1\r\nHost: x\r\nContent-Length: 1001\r\n\r\n");
    ASSERT_TRUE(raw.waitForClose());
    EXPECT_EQ(RawClient::status(raw.received()), 413);
    EXPECT_EQ(server().requestCount(), 0) << "a refused request reaches no route";

    // Exactly 1000 bytes pass where 1001 were refused: the limit itself is still allowed.
    const QByteArray atLimit = RawClient::exchange(
        server().port("mainsite"),
        "POST /upload HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n" + QByteArray(1000, 'a'));
    EXPECT_EQ(RawClient::status(atLimit), 200);
    // The count is 1 and not 2 because the refused request was never logged.
    ASSERT_EQ(server().requestCount(), 1);
    EXPECT_EQ(server().requests().first().body.size(), 1000);
}

TEST(RequestLogTest, KeepsTheLatestRequestsInMemoryAndEveryOneInTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("requests.log");
    RequestLog log;
    QString error;
    ASSERT_TRUE(log.openFile(path, &error)) << error.toStdString();
    // Going 500 over the capacity pushes out /r0 to /r499, which makes /r500 the oldest one kept.
    const int total = RequestLog::kKeptInMemory + 500;
    for (int i = 0; i < total; ++i) {
        devserver::Request request;
        request.role = "oa";
        request.method = "GET";
        request.path = QStringLiteral("/r%1").arg(i);
        log.append(request);
    }
    log.closeFile();

    const QList<devserver::Request> kept = log.all();
    ASSERT_EQ(kept.size(), RequestLog::kKeptInMemory);
    EXPECT_EQ(kept.first().path, "/r500") << "the oldest go first";
    EXPECT_EQ(kept.last().path, QStringLiteral("/r%1").arg(total - 1));
    EXPECT_EQ(log.count(), total) << "the count includes those no longer kept";
    // A wait of 0 ms succeeds only if the total already counts. Comparing with the kept requests
    // would fall 500 short.
    EXPECT_TRUE(log.waitForCount(total, 0));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Counting newlines counts requests because a log line holds no newline of its own.
    EXPECT_EQ(file.readAll().count('\n'), total) << "the file keeps every request";

    log.clear();
    EXPECT_EQ(log.count(), 0);
    EXPECT_TRUE(log.all().isEmpty());
}

} // namespace
