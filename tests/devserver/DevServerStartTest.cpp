/*
 * Checks how DevServer starts, stops and restarts inside the test process, then how the devserver
 * program behaves as a child process. The in-process tests write demo data to a temporary folder,
 * hand it over in DevServer::Options, start the server and look at the error text or at the
 * answers an HttpClient gets. The restart test passes listening sockets from one server object to
 * the next through the same options. The program tests find the executable with devserverProgram()
 * and judge it by its output, its log file and its exit code.
 */
#include "HttpClient.h"
#include "RawClient.h"

#include "support/HomeTest.h"
#include "support/Wait.h"

#include "devserver/DevServer.h"
#include "devserver/Roles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using devserver::DevServer;

namespace {

// The devserver program of this build: ANLAN_DEVSERVER_PROGRAM, else beside the tests'
// folder of the build tree.
QString devserverProgram()
{
    // A value set here wins without a check that the file exists; a wrong path shows only when the
    // process is started.
    const QString configured = qEnvironmentVariable("ANLAN_DEVSERVER_PROGRAM");
    if (!configured.isEmpty())
        return configured;
    // The test binary may lie one or two folders below the one that holds the program, so both
    // parents are tried, the nearer first.
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {appDir + "/../devserver", appDir + "/../../devserver"}) {
        // isFile() matters because a folder called devserver can match the same path, and folders
        // commonly carry the executable bit too.
        if (QFileInfo(candidate).isFile() && QFileInfo(candidate).isExecutable())
            return candidate;
    }
    // Empty means not found. Callers assert on it before they start a process.
    return QString();
}

class DevServerStartTest : public testsupport::HomeTest {
protected:
    // ASSERT_TRUE in a void helper ends only the helper: the failure is recorded, but the calling
    // test runs on. The content is flushed and closed when the QFile goes out of scope, so a
    // server started afterwards reads the whole file.
    void writeFile(const QString &path, const QByteArray &content)
    {
        // QFile creates a missing file but not a missing folder, so the role's folder, such as
        // "oa", has to be made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST_F(DevServerStartTest, InvalidDemoDataStopsTheStartWithAReasonNamingTheFault)
{
    struct Case {
        const char *name;
        QByteArray routes;
        QByteArray extraFile; // written as oa/extra.json when not empty
        // Only a fragment of the error text is compared, so the wording may change as long as the
        // faulty file, key or rule is still named.
        const char *reasonContains;
    };
    // Each row breaks one rule of the route files. In "file outside the folder" the path leads
    // from oa to cms/routes.json, which is never written, yet the expected reason is "inside": the
    // location has to be reported, not the absence.
    const Case cases[] = {
        {"routes not JSON", "{\"GET /velt_oa/x\": ", {}, "routes.json"},
        {"key without method", "{\"/velt_oa/x\": {\"json\": 1}}", {}, "\"/velt_oa/x\""},
        {"path without slash", "{\"GET velt_oa/x\": {\"json\": 1}}", {}, "GET velt_oa/x"},
        {"unknown key", "{\"GET /velt_oa/x\": {\"jsno\": 1}}", {}, "jsno"},
        {"two bodies", "{\"GET /velt_oa/x\": {\"json\": 1, \"body\": \"b\"}}", {}, "only one"},
        {"missing file", "{\"GET /velt_oa/x\": {\"file\": \"absent.json\"}}", {}, "absent.json"},
        {"file outside the folder", "{\"GET /velt_oa/x\": {\"file\": \"../cms/routes.json\"}}", {}, "inside"},
        {"file not JSON", "{\"GET /velt_oa/x\": {\"file\": \"extra.json\"}}", "{\"rows\": [1,]}", "extra.json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row keeps a file written for one case out of the next.
        QTemporaryDir data;
        writeFile(data.filePath("oa/routes.json"), c.routes);
        if (!c.extraFile.isEmpty())
            writeFile(data.filePath("oa/extra.json"), c.extraFile);
        DevServer::Options options;
        options.dataDir = data.path();
        DevServer server(options);
        QString error;
        EXPECT_FALSE(server.start(&error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reasonContains))) << error.toStdString();
        // A refused start must leave nothing half open: the server is not running and its port
        // reads 0.
        EXPECT_FALSE(server.isRunning());
        EXPECT_EQ(server.port("oa"), 0);
    }

    // A bare top-level value in a file is valid, and a role without a folder has no routes.
    QTemporaryDir data;
    writeFile(data.filePath("oa/routes.json"), "{\"GET /velt_oa/n\": {\"file\": \"n.json\"}}");
    writeFile(data.filePath("oa/n.json"), "12");
    DevServer::Options options;
    options.dataDir = data.path();
    DevServer server(options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    HttpClient client;
    EXPECT_EQ(client.get(server.url("oa", "n")).body, "12");
    // No cms folder was written, so the start succeeds and the path gets 404. A server with
    // default options answers 200 for the same path, as the port test below shows.
    EXPECT_EQ(client.get(server.url("cms", "/city/list.action")).status, 404);
}

TEST_F(DevServerStartTest, FeatureRouteFilesAddRoutesAndARouteGivenTwiceIsRefused)
{
    QTemporaryDir data;
    writeFile(data.filePath("oa/routes.json"), "{\"GET /velt_oa/a\": {\"json\": 1}}");
    // Routes are read from routes.json and also from files named like account.routes.json in the
    // same role folder; one server answers both sets.
    writeFile(data.filePath("oa/account.routes.json"), "{\"GET /velt_oa/b\": {\"json\": 2}}");
    DevServer::Options options;
    options.dataDir = data.path();
    {
        // The block destroys this server before mail.routes.json is written, so the later server
        // reads the changed folder from the start.
        DevServer server(options);
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        HttpClient client;
        EXPECT_EQ(client.get(server.url("oa", "a")).body, "1");
        EXPECT_EQ(client.get(server.url("oa", "b")).body, "2");

        // A built-in endpoint answers above the demo data, below a test's override, and
        // survives clearOverrides().
        server.setBuiltin("oa", "GET", "/velt_oa/a", [](const devserver::Request &) {
            return devserver::Reply::json("builtin");
        });
        // A JSON string reply keeps its quotes in the body, hence the escaped quotes in the
        // expected values.
        EXPECT_EQ(client.get(server.url("oa", "a")).body, "\"builtin\"");
        server.setReply("oa", "GET", "/velt_oa/a", devserver::Reply::json("override"));
        EXPECT_EQ(client.get(server.url("oa", "a")).body, "\"override\"");
        server.clearOverrides();
        EXPECT_EQ(client.get(server.url("oa", "a")).body, "\"builtin\"");
    }

    // "GET /velt_oa/b" already stands in account.routes.json with the value 2. Giving it again
    // with 3 must refuse the start instead of letting one value win silently, and the error must
    // name the file that repeats it.
    writeFile(data.filePath("oa/mail.routes.json"), "{\"GET /velt_oa/b\": {\"json\": 3}}");
    DevServer twice(options);
    QString error;
    EXPECT_FALSE(twice.start(&error));
    EXPECT_TRUE(error.contains("mail.routes.json") && error.contains("twice")) << error.toStdString();
}

TEST_F(DevServerStartTest, APortInUseFailsTheStartAndTheServerCanStartAgain)
{
    DevServer first;
    ASSERT_TRUE(first.start());
    DevServer::Options options;
    // The port is read back from the running server, which makes the conflict certain without a
    // fixed number.
    options.ports.insert("book", first.port("book"));
    DevServer second(options);
    QString error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_TRUE(error.startsWith("book:")) << error.toStdString();
    EXPECT_FALSE(second.isRunning());

    // The options still hold the taken book port as well, so this also expects the unknown role to
    // be named although a port conflict is waiting.
    options.ports.insert("nosuchrole", 0);
    EXPECT_FALSE(DevServer(options).start(&error));
    EXPECT_TRUE(error.contains("nosuchrole"));

    // Stopped and started again: new ports, answering.
    first.stop();
    first.stop(); // a second stop is harmless
    EXPECT_EQ(first.port("cms"), 0);
    ASSERT_TRUE(first.start());
    // Starting a running server is refused with a fixed text, and the request below shows that it
    // goes on answering.
    EXPECT_FALSE(first.start(&error));
    EXPECT_EQ(error, "already running");
    HttpClient client;
    EXPECT_EQ(client.get(first.url("cms", "/city/list.action")).status, 200);
    EXPECT_NE(first.port("cms"), 0);
}

// A restart that hands its listening sockets over: between the two servers every port stays
// taken (nothing else can bind it, and a connection made meanwhile waits for the new server),
// the new server answers on the same ports, and sockets handed to a server that never starts
// are closed with it.
TEST_F(DevServerStartTest, HandedOverListenersKeepEveryPortTakenAcrossARestart)
{
    DevServer first;
    ASSERT_TRUE(first.start());
    // The ports are noted while the server runs, because port() gives 0 once it is stopped.
    const quint16 cms = first.port("cms");
    const quint16 book = first.port("book");
    // The path is written by hand into a raw request line below, so it is taken in fully
    // percent-encoded form.
    const QByteArray cities = first.url("cms", "/city/list.action").path(QUrl::FullyEncoded).toUtf8();
    DevServer::Options options;
    options.listeners = first.stopKeepingListeners();
    EXPECT_FALSE(first.isRunning());
    QStringList roles = devserver::Roles::names();
    // The keys of the listeners are expected in ascending order, so the role names are sorted
    // before the comparison.
    roles.sort();
    EXPECT_EQ(options.listeners.keys(), roles) << "one listener a role";
    EXPECT_TRUE(first.stopKeepingListeners().isEmpty()) << "nothing to hand over when stopped";

    QTcpServer intruder;
    EXPECT_FALSE(intruder.listen(QHostAddress::LocalHost, cms)) << "the port stays taken between the servers";
    // The system completes a connection on a listening socket by itself and queues it until a
    // program accepts it. That is why this connect succeeds, and the request can be sent, while no
    // server is running.
    RawClient early;
    ASSERT_TRUE(early.connectTo(cms)) << "the old socket still takes connections";
    // "Connection: close" makes the server end the connection after its answer, which
    // waitForClose() below depends on.
    early.send("GET " + cities + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");

    DevServer second(options);
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.port("cms"), cms);
    EXPECT_EQ(second.port("book"), book);
    ASSERT_TRUE(early.waitForClose());
    EXPECT_EQ(RawClient::status(early.received()), 200) << "the new server answers what came meanwhile";
    HttpClient client;
    EXPECT_EQ(client.get(second.url("cms", "/city/list.action")).status, 200);

    // Handed to a server destroyed without starting: closed with it, so nothing listens.
    options.listeners = second.stopKeepingListeners();
    { DevServer unused(options); }
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, cms);
    // A failed attempt brings the socket back to UnconnectedState. The error must be a refusal,
    // which shows that no socket listens on the port any more.
    ASSERT_TRUE(testsupport::waitFor([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(late.error(), QAbstractSocket::ConnectionRefusedError);
}

// The program of the local run: reads its ports from --config and options, prints the base
// addresses and "ready", and writes one JSON line per request to --log.
TEST_F(DevServerStartTest, ProgramPrintsBaseAddressesThenReadyAndLogsRequests)
{
    const QString program = devserverProgram();
    ASSERT_FALSE(program.isEmpty()) << "devserver program not built next to the tests; set ANLAN_DEVSERVER_PROGRAM";

    // Every port free (0), given in the config file; one also given as an option.
    QJsonObject ports;
    for (const QString &role : devserver::Roles::names())
        ports.insert(role, 0);
    const QString config = home() + "/devserver.json";
    writeFile(config, QJsonDocument(QJsonObject{{"ports", ports}}).toJson());
    const QString log = home() + "/requests.log";

    QProcess process;
    process.setProgram(program);
    process.setArguments({"--log", log, "--config", config, "--port-cms", "0"});
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    QByteArray out;
    // Output can arrive in pieces, so it is gathered until it ends with the ready line. The wait
    // also ends when the process exits, so a failed start does not use up the whole wait limit.
    const bool ready = testsupport::waitFor([&] {
        out += process.readAllStandardOutput();
        return out.endsWith("ready\n") || process.state() == QProcess::NotRunning;
    });
    // The wait ends on an exit too, so the ready line is checked once more here and stderr is
    // shown on failure.
    ASSERT_TRUE(ready && out.endsWith("ready\n")) << out.toStdString() << process.readAllStandardError().toStdString();

    QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.takeLast(), "ready");
    ASSERT_EQ(lines.size(), devserver::Roles::names().size());
    QMap<QString, QString> bases;
    // The lines follow the order of Roles::names(). Each is a role name, one blank and the base
    // address, so a split at blanks gives exactly 2 parts.
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(' ');
        ASSERT_EQ(parts.size(), 2) << lines[i].toStdString();
        EXPECT_EQ(parts[0], devserver::Roles::names().at(i));
        bases.insert(parts[0], parts[1]);
    }
    EXPECT_TRUE(bases["cms"].startsWith("http://127.0.0.1:"));
    EXPECT_TRUE(bases["cms"].endsWith("/velt_cms4m"));
    EXPECT_TRUE(bases["oa"].endsWith("/velt_oa/"));
    EXPECT_NE(bases["mainsite"], bases["store"]);

    HttpClient client;
    // The oa base ends with a slash and the appended path begins with one, so the request holds
    // "/velt_oa//userManager". The log must keep that double slash, while the escaped query and
    // form values must appear decoded.
    const HttpResult result = client.post(QUrl(bases["oa"] + "/userManager/insertMobileEquipToInterface.action?t=%E4%B8%80"),
                                          "channelId=c1&name=%E7%8E%8B%E4%BA%94");
    EXPECT_EQ(result.status, 200);
    QByteArray logged;
    // Another process writes the log, so the file is read again until it ends with a newline;
    // before that the JSON line could be cut short.
    EXPECT_TRUE(testsupport::waitFor([&] {
        QFile file(log);
        logged = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return logged.endsWith('\n');
    }));
    const QJsonObject line = QJsonDocument::fromJson(logged.trimmed()).object();
    EXPECT_EQ(line.value("role").toString(), "oa");
    EXPECT_EQ(line.value("method").toString(), "POST");
    EXPECT_EQ(line.value("path").toString(), "/velt_oa//userManager/insertMobileEquipToInterface.action");
    EXPECT_EQ(line.value("query").toObject().value("t").toString(), "一");
    EXPECT_EQ(line.value("form").toObject().value("name").toString(), "王五");
    // A value above 1.6e12 fits milliseconds since 1970; the same moment in seconds would be near
    // 1.7e9 and fail.
    EXPECT_GT(line.value("time").toDouble(), 1.6e12);

    // The program keeps serving until it is stopped, so the test ends it and waits for the exit
    // before the QProcess is destroyed.
    process.kill();
    EXPECT_TRUE(process.waitForFinished());
}

TEST_F(DevServerStartTest, ProgramRefusesABadConfig)
{
    const QString program = devserverProgram();
    ASSERT_FALSE(program.isEmpty());
    const QString config = home() + "/bad.json";
    writeFile(config, "{\"ports\": {\"nosuchrole\": 1}}");
    QProcess process;
    process.start(program, {"--config", config});
    ASSERT_TRUE(process.waitForFinished(testsupport::waitLimitMs()));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("nosuchrole"));
    // Nothing may reach stdout on a refusal, so a caller that waits for base addresses and "ready"
    // is never misled.
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

} // namespace
