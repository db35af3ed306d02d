// Replies served from disk and sent the ways a slow or broken network would: byte ranges,
// HEAD, chunked, throttled and cut-off bodies, folders under a prefix route.
#include "HttpClient.h"
#include "RawClient.h"

#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include "devserver/FileFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <memory>

using devserver::FileFolder;
using devserver::Reply;

namespace {

// Gives the tests one large file on disk and the same bytes in memory, so whatever part of the
// file a reply sends can be compared with a slice of m_content.
class DevServerFileReplyTest : public testsupport::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the code below would go on without a working fixture.
        if (HasFatalFailure())
            return;
        // A few megabytes that no two offsets share by chance: a wrong offset shows.
        m_content.resize(3 * 1024 * 1024 + 123);
        // The fixed seed gives the same sequence on each run, so a failure can be repeated.
        QRandomGenerator random(42);
        // Fills whole 32-bit words: 3145851 / 4 = 786462 words, or 3145848 bytes. The last 3 bytes
        // keep what resize() left there, which does no harm as file and memory hold the same.
        random.fillRange(reinterpret_cast<quint32 *>(m_content.data()), m_content.size() / 4);
        m_path = QDir(home()).filePath("big.bin");
        // Closed, and so flushed, when SetUp returns; the tests serve the file only after that.
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(m_content), m_content.size());
    }
    QUrl url(const QString &path) { return server().url("mainsite", path); }

    QByteArray m_content;
    QString m_path;
    HttpClient client;
};

TEST_F(DevServerFileReplyTest, RangesOfAFileAreAnsweredWithTheirBytes)
{
    server().setReply("mainsite", "GET", "/media/big.bin", Reply::file(m_path, "audio/mpeg"));
    // 3145851 bytes, so "bytes=-500" has to give 3145351-3145850/3145851: both offsets are
    // inclusive and the last one is size - 1.
    const qint64 size = m_content.size();
    const QByteArray total = QByteArray::number(size);
    struct Case {
        const char *name;
        QByteArray range; // empty: no Range header
        int status;
        qint64 first;
        qint64 length;
        QByteArray contentRange; // empty: none expected
    };
    // A range that starts inside the file is cut to its end and gets 206. One that starts at the
    // size gets 416 with the size alone. Headers the server does not follow, such as several
    // ranges, a reversed one or another unit, get the whole file with 200.
    const Case cases[] = {
        {"no range", "", 200, 0, size, ""},
        {"from an offset to the end", "bytes=1000-", 206, 1000, size - 1000, "bytes 1000-" + QByteArray::number(size - 1) + "/" + total},
        {"closed range", "bytes=0-99", 206, 0, 100, "bytes 0-99/" + total},
        {"last bytes", "bytes=-500", 206, size - 500, 500, "bytes " + QByteArray::number(size - 500) + "-" + QByteArray::number(size - 1) + "/" + total},
        {"end past the size is cut", "bytes=" + QByteArray::number(size - 10) + "-99999999", 206, size - 10, 10,
         "bytes " + QByteArray::number(size - 10) + "-" + QByteArray::number(size - 1) + "/" + total},
        {"start past the end", "bytes=" + total + "-", 416, 0, 0, "bytes */" + total},
        {"several ranges get the whole file", "bytes=0-1,5-9", 200, 0, size, ""},
        {"reversed range is ignored", "bytes=9-5", 200, 0, size, ""},
        {"other unit is ignored", "items=0-5", 200, 0, size, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!c.range.isEmpty())
            headers.append({"Range", c.range});
        const HttpResult r = client.send("GET", url("/media/big.bin"), headers);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.headers.value("accept-ranges"), "bytes");
        // A missing header reads as an empty value, so the 200 cases also check that no
        // Content-Range is sent.
        EXPECT_EQ(r.headers.value("content-range"), c.contentRange);
        // The body and type of a 416 answer are left open; only its headers matter here.
        if (c.status != 416) {
            EXPECT_EQ(r.contentType, "audio/mpeg");
            EXPECT_EQ(r.body.size(), c.length);
            // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary
            // data.
            EXPECT_TRUE(r.body == m_content.mid(c.first, c.length)) << "the bytes of the range";
        }
    }
}

TEST_F(DevServerFileReplyTest, HeadAnswersTheLengthWithoutABody)
{
    server().setReply("mainsite", "GET", "/media/big.bin", Reply::file(m_path, "audio/mpeg"));
    // Raw, so that a body sent after the head could not be hidden by the client.
    const QByteArray whole = RawClient::exchange(server().port("mainsite"),
                                                 "HEAD /media/big.bin HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(RawClient::status(whole), 200);
    EXPECT_TRUE(whole.contains("Content-Length: " + QByteArray::number(m_content.size()) + "\r\n"));
    EXPECT_TRUE(whole.contains("Accept-Ranges: bytes\r\n"));
    EXPECT_TRUE(RawClient::body(whole).isEmpty());

    // The range applies to HEAD as well: 1000-1999 is inclusive, so the announced length is 1000,
    // still without a body.
    const QByteArray ranged = RawClient::exchange(
        server().port("mainsite"), "HEAD /media/big.bin HTTP/1.1\r\nHost: x\r\nRange: bytes=1000-1999\r\n\r\n");
    EXPECT_EQ(RawClient::status(ranged), 206);
    EXPECT_TRUE(ranged.contains("Content-Length: 1000\r\n"));
    EXPECT_TRUE(RawClient::body(ranged).isEmpty());

    // A JSON route of the demo data, given for GET only, answers HEAD with GET's length.
    const HttpResult get = client.get(server().url("cms", "/areamanager/getAreasToInterface.action"));
    // A raw request line needs the full path, /velt_cms4m included; the url() call above is given
    // only the part after it.
    const QByteArray head = RawClient::exchange(
        server().port("cms"), "HEAD /velt_cms4m/areamanager/getAreasToInterface.action HTTP/1.1\r\nHost: x\r\n\r\n");
    // Ends the test if GET failed, as its body size is the measure for the HEAD answer.
    ASSERT_EQ(get.status, 200);
    EXPECT_EQ(RawClient::status(head), 200);
    EXPECT_TRUE(head.contains("Content-Length: " + QByteArray::number(get.body.size()) + "\r\n"));
    EXPECT_TRUE(RawClient::body(head).isEmpty());
}

TEST_F(DevServerFileReplyTest, MissingFileAnswers404)
{
    // The reply can be set for a path that does not exist; the miss shows only when a request
    // comes in, as a 404.
    server().setReply("mainsite", "GET", "/media/none.bin", Reply::file(QDir(home()).filePath("none.bin")));
    EXPECT_EQ(client.get(url("/media/none.bin")).status, 404);
}

TEST_F(DevServerFileReplyTest, ChunkedBodyArrivesWholeInChunks)
{
    server().setReply("mainsite", "GET", "/media/big.bin", Reply::file(m_path).withChunkedBody());
    server().setReply("mainsite", "GET", "/small.json", Reply::json(QVariantMap{{"a", 1}}).withChunkedBody());
    const HttpResult big = client.get(url("/media/big.bin"));
    EXPECT_EQ(big.status, 200);
    EXPECT_EQ(big.headers.value("transfer-encoding"), "chunked");
    // HTTP does not allow a Content-Length beside chunked transfer coding, so the reply must drop
    // it.
    EXPECT_FALSE(big.headers.contains("content-length"));
    EXPECT_TRUE(big.body == m_content);

    const QByteArray raw = RawClient::exchange(server().port("mainsite"), "GET /small.json HTTP/1.1\r\nHost: x\r\n\r\n");
    // RawClient does not undo the chunks, which makes the framing visible: 7 is the size of
    // {"a":1} in hex, and the chunk of size 0 ends the body.
    EXPECT_EQ(RawClient::body(raw), "7\r\n{\"a\":1}\r\n0\r\n\r\n");
}

TEST_F(DevServerFileReplyTest, ThrottledBodyTakesAboutTheTimeItsRateGives)
{
    // 100 kB at 50 kB a second: about two seconds. Loosely bounded below, so only a server
    // that does not throttle fails it.
    const QByteArray body = m_content.left(100'000);
    server().setReply("mainsite", "GET", "/slow.bin", Reply::raw(body, "application/octet-stream").withThrottle(50'000));
    QElapsedTimer timer;
    timer.start();
    const HttpResult r = client.get(url("/slow.bin"));
    const qint64 elapsed = timer.elapsed();
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 200);
    // Throttling may only delay the body; the pieces have to add up to the same bytes.
    EXPECT_TRUE(r.body == body);
    EXPECT_GE(elapsed, 1500);
}

TEST_F(DevServerFileReplyTest, DropAfterBytesSendsExactlyThoseThenCloses)
{
    struct Case {
        const char *name;
        Reply reply;
        qint64 expected;
    };
    // The limit counts body bytes only, so a limit of 0 still lets the head through with its 200.
    // A limit above the size changes nothing: "abc" with 100 sends 3 bytes.
    const Case cases[] = {
        {"file", Reply::file(m_path).withDropAfter(1000), 1000},
        {"memory body", Reply::raw(m_content.left(5000), "text/plain").withDropAfter(10), 10},
        {"nothing of the body", Reply::raw("abc", "text/plain").withDropAfter(0), 0},
        {"limit past the end sends all", Reply::raw("abc", "text/plain").withDropAfter(100), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("mainsite", "GET", "/cut", c.reply);
        RawClient raw;
        ASSERT_TRUE(raw.connectTo(server().port("mainsite")));
        raw.send("GET /cut HTTP/1.1\r\nHost: x\r\n\r\n");
        // The answer is read only after the close, so bytes sent beyond the limit would be counted
        // too.
        ASSERT_TRUE(raw.waitForClose()) << "the server closes the connection";
        const QByteArray answer = raw.received();
        EXPECT_EQ(RawClient::status(answer), 200);
        EXPECT_EQ(RawClient::body(answer).size(), c.expected);
    }
    // A client reading it gets fewer bytes than the head announced.
    server().setReply("mainsite", "GET", "/cut", Reply::file(m_path).withDropAfter(1000));
    const HttpResult r = client.get(url("/cut"));
    // The head names the full 3145851 bytes although only 1000 follow; that gap is how a client
    // can tell that the body was cut.
    EXPECT_EQ(r.headers.value("content-length"), QByteArray::number(m_content.size()));
    EXPECT_TRUE(r.body == m_content.left(1000));
}

// A paused body holds its rest until the test lets it go, whether throttled or not; the
// head still announces the whole length.
TEST_F(DevServerFileReplyTest, PausedBodySendsItsFirstBytesThenTheRestOnceLetGo)
{
    struct Case {
        const char *name;
        Reply reply;
        QByteArray whole;
        // Body bytes that arrive before the flag is set: the pause point, or the whole body when
        // that is shorter, as with "abc" and 100.
        qint64 pausedAt;
    };
    // One flag for all cases, shared with the replies that wait on it. It is atomic because the
    // test sets it while a reply may be reading it.
    auto go = std::make_shared<std::atomic<bool>>(false);
    const QByteArray body = m_content.left(300'000);
    // The throttled case reaches its pause after about 0.1 s (200000 bytes at 2000000 a second)
    // and needs about 1.5 s more for the rest, so it shows that the rate and the pause work
    // together.
    const Case cases[] = {
        {"memory body", Reply::raw(body, "application/octet-stream").withPauseAfter(1000, go), body, 1000},
        {"throttled file", Reply::file(m_path).withThrottle(2'000'000).withPauseAfter(200'000, go), m_content, 200'000},
        {"pause past the end", Reply::raw("abc", "text/plain").withPauseAfter(100, go), "abc", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Must be reset before the request: the case before left it true, and the body would not
        // pause at all.
        go->store(false);
        server().setReply("mainsite", "GET", "/paused", c.reply);
        RawClient raw;
        ASSERT_TRUE(raw.connectTo(server().port("mainsite")));
        raw.send("GET /paused HTTP/1.1\r\nHost: x\r\n\r\n");
        // Returns as soon as enough bytes are there, so it cannot notice too many. The settling
        // time after it gives surplus bytes the chance to arrive before the exact check.
        ASSERT_TRUE(testsupport::waitFor([&] { return RawClient::body(raw.received()).size() >= c.pausedAt; }));
        testsupport::settle(300);
        const QByteArray before = raw.received();
        EXPECT_EQ(RawClient::body(before).size(), c.pausedAt);
        EXPECT_TRUE(before.contains("Content-Length: " + QByteArray::number(c.whole.size())));
        go->store(true);
        ASSERT_TRUE(raw.waitForClose()) << "the rest comes and the server closes";
        const QByteArray answer = raw.received();
        EXPECT_EQ(RawClient::status(answer), 200);
        // The whole body is compared, so bytes lost or sent twice around the pause would show.
        EXPECT_TRUE(RawClient::body(answer) == c.whole);
    }
}

TEST_F(DevServerFileReplyTest, PrefixRoutesServeFoldersAndLiteralPathsWin)
{
    const QString folder = QDir(home()).filePath("media");
    QDir().mkpath(folder + "/sub");
    // An ASSERT in a lambda leaves only the lambda; if a file cannot be opened, the test goes on
    // and the requests for it fail later.
    auto write = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(folder + "/sub/a b.txt", "folder file");
    // Really exists just above the served folder, so the 404 for the climbing path cannot come
    // from a missing file.
    write(QDir(home()).filePath("secret.txt"), "outside");
    // The prefix is given twice: the route pattern picks the requests, and the handler needs it to
    // find the part of the path that names a file in the folder.
    server().setHandler("mainsite", "GET", "/media/*", FileFolder::handler("/media/", folder));
    server().setReply("mainsite", "GET", "/media/fixed", Reply::raw("literal", "text/plain"));
    server().setReply("mainsite", "GET", "/media/sub/deeper/*", Reply::raw("longer prefix", "text/plain"));
    server().setReply("mainsite", "*", "/any/*", Reply::raw("any method", "text/plain"));

    struct Case {
        const char *name;
        QByteArray target;
        int status;
        QByteArray body; // checked when not empty
    };
    const Case cases[] = {
        {"file in the folder, escapes decoded", "/media/sub/a%20b.txt", 200, "folder file"},
        {"literal path wins over the prefix", "/media/fixed", 200, "literal"},
        {"longer prefix wins", "/media/sub/deeper/x/y", 200, "longer prefix"},
        {"no such file", "/media/sub/none.txt", 404, ""},
        {"climbing out of the folder", "/media/../secret.txt", 404, ""},
        {"the prefix alone names no file", "/media/", 404, ""},
        {"outside the prefix", "/medi", 404, ""},
        {"prefix for any method", "/any/thing", 200, "any method"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sent raw so that the target reaches the server as written; a URL client might resolve
        // ".." or change the escapes first.
        const QByteArray answer =
            RawClient::exchange(server().port("mainsite"), "GET " + c.target + " HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(RawClient::status(answer), c.status);
        if (!c.body.isEmpty()) {
            EXPECT_EQ(RawClient::body(answer), c.body);
        }
    }
    // Text says its charset (a browser would read it in its own default otherwise); other
    // files keep their bare type.
    write(folder + "/sub/page.html", "<p>页</p>");
    // Both files are written after the handler was set, so the folder has to be looked up at
    // request time and not listed beforehand.
    write(folder + "/sub/doc.pdf", "%PDF-1.4");
    const struct {
        const char *name;
        const char *path;
        QByteArray type;
    } types[] = {
        {"plain text", "/media/sub/a%20b.txt", "text/plain;charset=utf-8"},
        {"a page", "/media/sub/page.html", "text/html;charset=utf-8"},
        {"a document", "/media/sub/doc.pdf", "application/pdf"},
    };
    for (const auto &t : types) {
        SCOPED_TRACE(t.name);
        // An exact comparison: no space after the semicolon, and no charset on the PDF.
        EXPECT_EQ(client.get(url(t.path)).contentType, t.type);
    }
}

} // namespace
