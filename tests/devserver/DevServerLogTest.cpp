/*
 * Sends real HTTP requests to a running devserver and checks what its request log remembers of
 * them. A request travels from the client to the server, which parses it into query, form and file
 * parts and records it even when no route matches. The tests then read it back through the server,
 * as JSON or from the log file. Where a test reads the log, it first waits for the expected number
 * of requests or for the client's result, as the log may otherwise still be empty. Reading the
 * first entry relies on each test starting with an empty log.
 */
#include "HttpClient.h"

#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include "devserver/UploadStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class DevServerLogTest : public testsupport::DevServerFixture {
protected:
    HttpClient client;
};

TEST_F(DevServerLogTest, LogsMethodLiteralPathRoleTimeAndDecodedChineseFields)
{
    // Taken before sending, and again after the request is logged, so the logged time must lie
    // between the two whatever the machine's speed.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The query as the blocking request writes it (not encoded) and an encoded one with
    // "+" for a space and a repeated name.
    const QUrl url(server().baseAddress("oa")
                   + "/userManager/insertMobileEquipToInterface.action?city=乌鲁木齐&q=%E4%B8%AD%E6%96%87+x&k=1&k=2");
    // The body must be split at "&" and "=" before it is decoded: "a+b%26c%3D" becomes "a b&c=",
    // while decoding first would cut the note at its "&". "%2B" stays a real plus, unlike a bare
    // "+", which means a space.
    const HttpResult result =
        client.post(url, "userCode=%E5%BC%A0%E4%B8%89&note=a+b%26c%3D&empty=&pushId=p%2B1");
    EXPECT_EQ(result.status, 200);
    ASSERT_TRUE(waitForRequests(1));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const devserver::Request request = server().requests().first();
    EXPECT_EQ(request.role, "oa");
    EXPECT_EQ(request.method, "POST");
    // The base address ends in a slash and the appended path begins with one. Both are kept, as
    // the path is logged as it was sent.
    EXPECT_EQ(request.path, "/velt_oa//userManager/insertMobileEquipToInterface.action");
    EXPECT_GE(request.timeMs, before);
    EXPECT_LE(request.timeMs, after);
    EXPECT_EQ(request.query.value("city"), "乌鲁木齐");
    EXPECT_EQ(request.query.value("q"), "中文 x");
    // A repeated name gives a list in the order sent; a name that occurs once stays a plain
    // string.
    EXPECT_EQ(request.query.value("k"), QStringList({"1", "2"}));
    EXPECT_EQ(request.form.value("userCode"), "张三");
    EXPECT_EQ(request.form.value("note"), "a b&c=");
    EXPECT_EQ(request.form.value("empty"), "");
    EXPECT_EQ(request.form.value("pushId"), "p+1");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");

    const QJsonObject line = QJsonDocument::fromJson(request.logLine()).object();
    // The log file holds one request per line, so a newline inside the JSON would break one entry
    // into two.
    EXPECT_FALSE(request.logLine().contains('\n'));
    EXPECT_EQ(line.value("method").toString(), "POST");
    EXPECT_EQ(line.value("path").toString(), "/velt_oa//userManager/insertMobileEquipToInterface.action");
    EXPECT_EQ(line.value("role").toString(), "oa");
    // JSON numbers are read as doubles. Milliseconds since the epoch are far below 2^53, so the
    // cast back gives the exact value.
    EXPECT_EQ(qint64(line.value("time").toDouble()), request.timeMs);
    EXPECT_EQ(line.value("query").toObject().value("q").toString(), "中文 x");
    EXPECT_EQ(line.value("query").toObject().value("k").toArray(), QJsonArray({"1", "2"}));
    EXPECT_EQ(line.value("form").toObject().value("userCode").toString(), "张三");
    // The key is left out altogether, not written as an empty array, when a request has no file
    // parts.
    EXPECT_FALSE(line.contains("files"));
}

TEST_F(DevServerLogTest, MultipartFormFieldsAreDecodedAndFilePartsListed)
{
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart text;
    text.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"content\""));
    // The value contains ";" and "=", which separate parameters in headers and forms. In a
    // multipart body they are plain text and must come through unchanged.
    text.setBody(QStringLiteral("建议：增加;夜间=巡逻").toUtf8());
    QHttpPart user;
    user.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"userCode\""));
    user.setBody("u1");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"voice\"; filename=\"a.spx\""));
    file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. The "\r\n--" inside looks like the start of a boundary, so a parser that did not
    // compare the whole boundary would cut the file there.
    const QByteArray data("\0\x01\r\n--binary\r\n", 14);
    file.setBody(data);
    // The file goes between the two text fields, so finding userCode afterwards shows that parsing
    // resumed correctly behind the binary part.
    multiPart->append(text);
    multiPart->append(file);
    multiPart->append(user);

    const HttpResult result = client.postMultipart(server().url("mainsite", "advice/add.action"), multiPart);
    EXPECT_EQ(result.status, 404); // no such route; the request is still logged
    ASSERT_TRUE(waitForRequests(1));
    const devserver::Request request = server().requests().first();
    EXPECT_EQ(request.role, "mainsite");
    EXPECT_EQ(request.form.value("content"), "建议：增加;夜间=巡逻");
    EXPECT_EQ(request.form.value("userCode"), "u1");
    // A part with a file name goes to the files only and leaves no form field behind.
    EXPECT_FALSE(request.form.contains("voice"));
    ASSERT_EQ(request.files.size(), 1);
    EXPECT_EQ(request.files[0].name, "voice");
    EXPECT_EQ(request.files[0].fileName, "a.spx");
    EXPECT_EQ(request.files[0].contentType, "application/octet-stream");
    EXPECT_EQ(request.files[0].data, data);

    const QJsonArray files = request.toLogJson().value("files").toArray();
    ASSERT_EQ(files.size(), 1);
    // The log records the size, 14 here, in place of the content.
    EXPECT_EQ(files[0].toObject().value("size").toInt(), data.size());
    EXPECT_EQ(request.toLogJson().value("form").toObject().value("content").toString(), "建议：增加;夜间=巡逻");
}

TEST_F(DevServerLogTest, UploadsAreKeptByTheServiceThatTookThemAndLoggedWithTheirParts)
{
    devserver::DevServer::Options options = serverOptions();
    options.logFile = QDir(home()).filePath("requests.log");
    startServer(options);
    // The handler's copy of the pointer shares the store with the test, which can therefore look
    // at the uploads after the reply and after the server has stopped.
    auto uploads = std::make_shared<devserver::UploadStore>();
    // The trailing "*" lets this one route take upload/avatar.action. The reply carries what
    // keep() returns, here 2 for the two file parts.
    server().setHandler("oa", "POST", "/velt_oa/upload/*", [uploads](const devserver::Request &r) {
        return devserver::Reply::json(QVariantMap{{"kept", uploads->keep(r)}});
    });
    // Bytes of 0xff are not valid UTF-8, so any pass through text would change them.
    const QByteArray picture(70'000, '\xff');
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto addFile = [multiPart](const char *name, const char *fileName, const char *type, const QByteArray &body) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(name, fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, type);
        part.setBody(body);
        multiPart->append(part);
    };
    addFile("picture", "头像.jpg", "image/jpeg", picture);
    addFile("voice", "v.spx", "audio/ogg", "spx");
    const HttpResult result = client.postMultipart(server().url("oa", "upload/avatar.action"), multiPart);
    ASSERT_EQ(result.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(result.body).object().value("kept").toInt(), 2);

    const QList<devserver::FilePart> kept = uploads->files();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].fileName, "头像.jpg");
    EXPECT_EQ(kept[0].contentType, "image/jpeg");
    // Compared inside EXPECT_TRUE so that a failure does not print 70,000 bytes.
    EXPECT_TRUE(kept[0].data == picture);
    EXPECT_EQ(uploads->latest("voice").data, "spx");
    // An unknown field name yields an empty part.
    EXPECT_TRUE(uploads->latest("none").fileName.isEmpty());

    // The log file's line names every part with its size and type, not its bytes.
    server().stop();
    QFile log(options.logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One request was sent, so the trimmed file is a single JSON document that can be parsed
    // whole.
    const QByteArray line = log.readAll().trimmed();
    EXPECT_LT(line.size(), 2000) << "no file content in the log";
    const QJsonArray files = QJsonDocument::fromJson(line).object().value("files").toArray();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].toObject().value("name").toString(), "picture");
    EXPECT_EQ(files[0].toObject().value("fileName").toString(), "头像.jpg");
    EXPECT_EQ(files[0].toObject().value("contentType").toString(), "image/jpeg");
    EXPECT_EQ(files[0].toObject().value("size").toInt(), picture.size());
    EXPECT_EQ(files[1].toObject().value("size").toInt(), 3);
}

TEST_F(DevServerLogTest, WaitForRequestsWaitsForTheNthAndClearStartsCountingAgain)
{
    // Nothing has been sent yet, so the wait must run out and report false.
    EXPECT_FALSE(server().waitForRequests(1, 100));
    QNetworkReply *a = client.start("GET", server().url("push", ""));
    QNetworkReply *b = client.start("GET", server().url("geocoder", ""));
    // Waiting runs this thread's events, so the two asynchronous requests go out.
    ASSERT_TRUE(server().waitForRequests(2, testsupport::waitLimitMs()));
    EXPECT_EQ(HttpClient::finish(a).status, 200);
    EXPECT_EQ(HttpClient::finish(b).status, 200);
    EXPECT_EQ(server().requestCount(), 2);

    server().clearRequests();
    EXPECT_EQ(server().requestCount(), 0);
    // The two earlier requests no longer count; otherwise this would succeed at once.
    EXPECT_FALSE(server().waitForRequests(1, 50));
    client.get(server().url("push", ""));
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server().requests().first().role, "push");
}

} // namespace
