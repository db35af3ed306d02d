/*
 * Drives the request functions of DOVDataService over real HTTP against a local test server and
 * checks both ends of each exchange. A typical test scripts an answer for a role and path with
 * setReply, sends a request, lets waitFor run until the block has been called, then compares what
 * the block received with what the server logged. The scripting has to come before the sending.
 * Asynchronous calls answer through the event loop, so their results are read after a wait, while
 * blocking calls are checked as soon as they return. Request counts depend on what the same test
 * has already sent or cleared.
 */
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "platform/net/Reachability.h"
#include "support/AppServerFixture.h"
#include "support/Wait.h"

#include "platform/app/SharedInstances.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>

using devserver::Reply;
using testsupport::waitFor;

namespace {

class DOVDataServiceTest : public testsupport::AppServerFixture {
protected:
    // What one block call leaves behind. The defaults matter: called stays false until the block
    // runs, and an invalid reply after the call means the service reported failure.
    struct Outcome {
        bool called = false;
        bool onMainThread = false;
        QVariant reply;
    };

    // A block that records what it got and on which thread.
    DOVDataService::Block recorder(std::shared_ptr<Outcome> outcome)
    {
        // The lambda holds its own shared_ptr, so a block that runs late, even after the test body
        // has ended on a failed ASSERT, still writes to a live Outcome.
        return [outcome](const QVariant &reply) {
            outcome->called = true;
            // qApp lives in the main thread, so comparing thread objects tells whether the block
            // was delivered there rather than on a network or worker thread.
            outcome->onMainThread = QThread::currentThread() == qApp->thread();
            outcome->reply = reply;
        };
    }
};

TEST_F(DOVDataServiceTest, AddressIsBasePlusPathAsText)
{
    // Each case wraps one service function, so functions with different signatures share the same
    // send-and-check loop below.
    struct Case {
        std::function<void(DOVDataService::Block)> send;
        const char *role;
        const char *expectedPath;
    };
    // The expected paths show that base and path are put together as plain text. The cms base has
    // no final slash, so "/city/list.action" gives one slash, while the oa base ends in "/", so
    // "/userManager/..." gives two. Nothing is normalised, and a change that tidies the slashes
    // would break these rows.
    const Case cases[] = {
        {[](auto b) { DOVDataService::requestWithURL("/city/list.action", {}, "GET", b); },
         "cms", "/velt_cms4m/city/list.action"},
        {[](auto b) { DOVDataService::requestMessageWithURL("/userManager/insertMobileEquipToInterface.action", {}, "POST", b); },
         "oa", "/velt_oa//userManager/insertMobileEquipToInterface.action"},
        {[](auto b) { DOVDataService::requestMessageWithURL("fileInfo/getBatchFileListToInterface.action", {}, "POST", b); },
         "oa", "/velt_oa/fileInfo/getBatchFileListToInterface.action"},
        {[](auto b) { DOVDataService::requestEducationWithURL("/module/list.action", {}, "GET", b); },
         "education", "/qovd_cms//module/list.action"},
        {[](auto b) { DOVDataService::requestEducationSynchronousWithURL("item.action", {}, "POST", b); },
         "education", "/qovd_cms/item.action"},
        {[](auto b) { DOVDataService::requestGeneralURL(ServerConfig::CardBaseURL(), "card/list.action", {}, "GET", b); },
         "card", "/velt_card/card/list.action"},
        {[](auto b) {
             // With the final "/" cut, the root joined with "/advice/list.action" arrives with a
             // single slash. The uncut root would give "//advice/list.action", as the next test
             // shows for a similar path.
             QString site = ServerConfig::MainSiteBaseURL();
             site.chop(1); // some callers hold the site root without its final "/"
             DOVDataService::requestGeneralURL(site, "/advice/list.action", {}, "GET", b);
         },
         "mainsite", "/advice/list.action"},
    };
    // The server's log is not cleared between cases, so the total must grow by exactly one per
    // case; a repeated or additional request fails the count.
    int expected = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expectedPath);
        server().setReply(c.role, c.expectedPath, Reply::json(QVariantMap{{"result", 1}}));
        auto outcome = std::make_shared<Outcome>();
        c.send(recorder(outcome));
        // Works for both kinds of call: a block that has already run satisfies the wait at once,
        // and a later one is picked up while waiting.
        ASSERT_TRUE(waitFor([&] { return outcome->called; }));
        ASSERT_EQ(server().requestCount(), ++expected);
        const auto request = server().requests().last();
        EXPECT_EQ(request.role, c.role);
        EXPECT_EQ(request.path, c.expectedPath);
        EXPECT_EQ(outcome->reply.toMap().value("result").toInt(), 1);
        EXPECT_TRUE(outcome->onMainThread);
    }
}

TEST_F(DOVDataServiceTest, EveryBaseRoleReachesTheServerWithThePathExactlyAsJoined)
{
    // Every base role joined with a path that begins with "/" and with one that does not,
    // through the asynchronous and the blocking request, GET and POST: the server's log
    // must show the joined text's path. The site roots end in "/", so a path beginning
    // with "/" arrives with two slashes right after the host.
    struct Case {
        const char *name;
        QString base;
        const char *role;
        const char *path;
        const char *arrives;
    };
    // Rows without a leading "/" on a base that lacks a final one are deliberate: "/velt_cms4m"
    // and "a/x.action" become "/velt_cms4ma/x.action", because no separator is inserted. At the
    // other end, a site root with "//a/x.action" keeps all three slashes.
    const Case cases[] = {
        {"CMSBaseURL + /path", ServerConfig::CMSBaseURL(), "cms", "/a/x.action", "/velt_cms4m/a/x.action"},
        {"CMSBaseURL + path", ServerConfig::CMSBaseURL(), "cms", "a/x.action", "/velt_cms4ma/x.action"},
        {"OABaseURL + /path", ServerConfig::OABaseURL(), "oa", "/a/x.action", "/velt_oa//a/x.action"},
        {"OABaseURL + path", ServerConfig::OABaseURL(), "oa", "a/x.action", "/velt_oa/a/x.action"},
        {"EducationBaseURL + /path", ServerConfig::EducationBaseURL(), "education", "/a/x.action", "/qovd_cms//a/x.action"},
        {"CardBaseURL + /path", ServerConfig::CardBaseURL(), "card", "/a/x.action", "/velt_card//a/x.action"},
        {"BookBaseURL + /path", ServerConfig::BookBaseURL(), "book", "/a/x.action", "/velt_book//a/x.action"},
        {"MainSiteBaseURL + /path", ServerConfig::MainSiteBaseURL(), "mainsite",
         "/advice/getAdvicePaginationToInterface.action", "//advice/getAdvicePaginationToInterface.action"},
        {"MainSiteBaseURL + path", ServerConfig::MainSiteBaseURL(), "mainsite", "donation/x.action", "/donation/x.action"},
        {"MainSiteBaseURL + //path", ServerConfig::MainSiteBaseURL(), "mainsite", "//a/x.action", "///a/x.action"},
        {"StoreBaseURL + /path", ServerConfig::StoreBaseURL(), "store",
         "/orderManager/insertUnpaidOrderToInterface.action", "//orderManager/insertUnpaidOrderToInterface.action"},
        {"StoreBaseURL + path", ServerConfig::StoreBaseURL(), "store", "commodity/x.action", "/commodity/x.action"},
    };
    for (const Case &c : cases) {
        for (const QString method : {"GET", "POST"}) {
            SCOPED_TRACE(std::string(c.name) + " " + method.toStdString());
            // Keyed by role and path without a method, so this one reply serves the asynchronous
            // and the blocking request of this round.
            server().setReply(c.role, c.arrives, Reply::json(QVariantMap{{"result", 1}}));
            auto outcome = std::make_shared<Outcome>();
            DOVDataService::requestGeneralURL(c.base, c.path, {{"k", "v"}}, method, recorder(outcome));
            ASSERT_TRUE(waitFor([&] { return outcome->called; }));
            // Stops the test here if the log is empty, because last() on an empty list is
            // undefined.
            ASSERT_FALSE(server().requests().isEmpty());
            EXPECT_EQ(server().requests().last().role, c.role);
            EXPECT_EQ(server().requests().last().path.toStdString(), c.arrives) << "asynchronous";
            EXPECT_EQ(outcome->reply.toMap().value("result").toInt(), 1);

            // The blocking call has to be finished when it returns, so the count is compared
            // straight away with no wait in between. The empty block also shows that a caller may
            // ignore the answer.
            const int before = server().requestCount();
            DOVDataService::getIntGeneralURL(c.base, c.path, {{"k", "v"}}, method, {});
            ASSERT_EQ(server().requestCount(), before + 1);
            EXPECT_EQ(server().requests().last().role, c.role);
            EXPECT_EQ(server().requests().last().path.toStdString(), c.arrives) << "blocking";
            // Only a GET carries its parameters in the address; for a POST they belong in the
            // body, so the query is not compared.
            if (method == QLatin1String("GET")) {
                EXPECT_EQ(server().requests().last().rawQuery, "k=v");
            }
        }
    }
}

TEST_F(DOVDataServiceTest, AcceptanceOfReplies)
{
    struct Case {
        const char *name;
        Reply reply;
        QVariant expected; // invalid: the block gets nothing
    };
    // An answer is accepted when its status is a success (200 and 201 here) and its type is
    // application/json, text/json or text/javascript, whatever the letter case or charset
    // parameter. A wrong type or an error status discards even a body that would parse. The GBK
    // row has a plain ASCII body, so it shows that the parameter is tolerated, not how such text
    // is decoded.
    const Case cases[] = {
        {"json object", Reply::json(QVariantMap{{"rows", QVariantList{1}}}), QVariantMap{{"rows", QVariantList{1}}}},
        {"bare array", Reply::json(QVariantList{1, "a"}), QVariantList{1, "a"}},
        {"bare number", Reply::json(42), 42},
        {"bare text", Reply::json("ok"), "ok"},
        {"text/json", Reply::raw("{\"a\":1}", "text/json"), QVariantMap{{"a", 1}}},
        {"text/javascript with charset", Reply::raw("[2]", "text/javascript; charset=GBK"), QVariantList{2}},
        {"upper-case media type", Reply::raw("[3]", "Application/JSON"), QVariantList{3}},
        {"status 201", Reply::json(QVariantList{4}, 201), QVariantList{4}},
        {"text/html with a JSON body", Reply::raw("{\"a\":1}", "text/html"), QVariant()},
        {"no content type", Reply::raw("{\"a\":1}", ""), QVariant()},
        {"status 404 with JSON", Reply::json(QVariantMap{{"a", 1}}, 404), QVariant()},
        {"status 500", Reply::json(QVariantMap{{"a", 1}}, 500), QVariant()},
        {"malformed JSON", Reply::raw("{\"a\":", "application/json"), QVariant()},
        {"empty body", Reply::raw("", "application/json"), QVariant()},
        {"dropped connection", Reply::drop(), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The path is the same for every case, so each call replaces the reply scripted by the one
        // before.
        server().setReply("cms", "/velt_cms4m/x.action", c.reply);
        auto outcome = std::make_shared<Outcome>();
        DOVDataService::requestWithURL("/x.action", {{"k", "v"}}, "POST", recorder(outcome));
        ASSERT_TRUE(waitFor([&] { return outcome->called; }));
        EXPECT_TRUE(outcome->onMainThread);
        // Validity is compared first and on its own, so a refused reply is told apart from an
        // accepted one whose value differs.
        EXPECT_EQ(outcome->reply.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            // Numbers compare by value whichever numeric type the parser chose.
            EXPECT_EQ(QJsonValue::fromVariant(outcome->reply), QJsonValue::fromVariant(c.expected));
        }
    }
}

TEST_F(DOVDataServiceTest, ParametersReachTheServerIntact)
{
    // The value of q holds characters that have a meaning of their own in a query or form. Without
    // escaping, "a&b=c+d %" would split at "&" and its "+" would be read as a space. The tags
    // value does the same check for non-ASCII text.
    const QVariantMap params{{"tags", "四川省,四川省成都市"}, {"q", "a&b=c+d %"}, {"n", 5}};
    for (const QString method : {"GET", "POST"}) {
        SCOPED_TRACE(method.toStdString());
        // Empties the log so that the second method's request is again the first and only entry.
        server().clearRequests();
        auto outcome = std::make_shared<Outcome>();
        DOVDataService::requestMessageWithURL("fileInfo/list.action", params, method, recorder(outcome));
        ASSERT_TRUE(waitFor([&] { return outcome->called; }));
        ASSERT_EQ(server().requestCount(), 1);
        const auto request = server().requests().first();
        EXPECT_EQ(request.method, method);
        // The server decodes both forms into a map, so the same expectations hold whether the
        // parameters came in the address or in the body.
        const QVariantMap got = method == "GET" ? request.query : request.form;
        EXPECT_EQ(got.value("tags").toString(), "四川省,四川省成都市");
        EXPECT_EQ(got.value("q").toString(), "a&b=c+d %");
        // The parameter was the integer 5; on the wire everything is text, so it is compared as
        // "5".
        EXPECT_EQ(got.value("n").toString(), "5");
        // Three entries in, three out: an unescaped "&" inside q would have produced a fourth.
        EXPECT_EQ(got.size(), 3);
    }
}

// A server that closes the connection before answering may already have acted on the
// request (an order placed, a mail sent): the request is not sent a second time, whatever
// the method, and the caller hears of the failure.
TEST_F(DOVDataServiceTest, ARequestWhoseConnectionIsDroppedReachesTheServerOnce)
{
    struct Case {
        const char *name;
        const char *method;
        // The lambdas capture this because recorder is a member of the fixture; they are called
        // within this test, while the fixture is alive.
        std::function<void(const std::shared_ptr<Outcome> &)> send;
    };
    const Case cases[] = {
        {"asynchronous GET", "GET",
         [this](const auto &o) { DOVDataService::requestWithURL("/once.action", {{"k", "v"}}, "GET", recorder(o)); }},
        {"asynchronous POST", "POST",
         [this](const auto &o) { DOVDataService::requestWithURL("/once.action", {{"k", "v"}}, "POST", recorder(o)); }},
        {"asynchronous POST without parameters", "POST",
         [this](const auto &o) { DOVDataService::requestWithURL("/once.action", {}, "POST", recorder(o)); }},
        {"blocking GET", "GET",
         [this](const auto &o) { DOVDataService::requestSynchronousWithURL("/once.action", {{"k", "v"}}, "GET", recorder(o)); }},
        {"blocking POST", "POST",
         [this](const auto &o) { DOVDataService::requestSynchronousWithURL("/once.action", {{"k", "v"}}, "POST", recorder(o)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The drop is scripted for this method alone, so a request sent with another method would
        // not meet it.
        server().setReply("cms", c.method, "/velt_cms4m/once.action", Reply::drop());
        server().clearRequests();
        auto outcome = std::make_shared<Outcome>();
        c.send(outcome);
        // For blocking cases the condition already holds here; for asynchronous ones this waits
        // for the failure to be delivered.
        ASSERT_TRUE(waitFor([&] { return outcome->called; }));
        EXPECT_FALSE(outcome->reply.isValid());
        // A second copy would come right after the first; give it time to arrive.
        QElapsedTimer settle;
        settle.start();
        // Used as a pause rather than a check: the condition turns true after 300 ms, and until
        // then waiting lets a repeated request get through and be logged.
        waitFor([&] { return settle.elapsed() >= 300; });
        EXPECT_EQ(server().requests("cms", "/velt_cms4m/once.action").size(), 1);
    }
}

TEST_F(DOVDataServiceTest, UnknownMethodSendsNothingAndNeverCallsTheBlock)
{
    auto outcome = std::make_shared<Outcome>();
    // Method names are matched with their case, so "get" is as unknown as "PUT". The null return
    // is the caller's only sign of it, since the block stays silent.
    EXPECT_EQ(DOVDataService::requestWithURL("/city/list.action", {}, "get", recorder(outcome)), nullptr);
    EXPECT_EQ(DOVDataService::requestMessageWithURL("/x", {}, "PUT", recorder(outcome)), nullptr);
    // A request sent afterwards is answered; the unknown ones never reached the server.
    auto later = std::make_shared<Outcome>();
    DOVDataService::requestWithURL("/city/list.action", {}, "GET", recorder(later));
    ASSERT_TRUE(waitFor([&] { return later->called; }));
    // Gives a block that was wrongly queued for the refused requests time to run before called is
    // checked.
    testsupport::settle(200);
    EXPECT_FALSE(outcome->called);
    EXPECT_EQ(server().requestCount(), 1);
    // An empty block is allowed.
    DOVDataService::requestWithURL("/city/list.action", {}, "GET", {});
    // With no block there is nothing to record the answer, so the server's log is the evidence
    // that the request went out. The count of two includes the earlier one.
    ASSERT_TRUE(waitForRequests(2));
}

TEST_F(DOVDataServiceTest, BlockingRequestsWaitAndAnswerBeforeReturning)
{
    // The 200 ms delay makes the wait observable: a call that returned without waiting would leave
    // called false.
    server().setReply("cms", "/velt_cms4m/count.action", Reply::json(7).withDelay(200));
    QVariant got;
    bool called = false;
    // The parameters are given as b, a but a QVariantMap keeps its keys sorted, so the query reads
    // a first. Capturing locals by reference works because the block runs before the call returns.
    DOVDataService::requestSynchronousWithURL("/count.action", {{"b", "2"}, {"a", "1"}}, "GET",
                                              [&](const QVariant &reply) {
                                                  called = true;
                                                  got = reply;
                                              });
    ASSERT_TRUE(called); // ran before returning, on the calling thread
    EXPECT_EQ(got.toInt(), 7);
    EXPECT_EQ(server().requests().last().rawQuery, "a=1&b=2"); // key order, joined as is

    // getIntGeneralURL: the body as ASCII text, or nothing.
    struct TextCase {
        const char *name;
        Reply reply;
        QString expected;
    };
    const TextCase textCases[] = {
        {"digits", Reply::raw("12", "text/plain"), "12"},
        {"empty body", Reply::raw("", "text/plain"), ""},
        {"not ASCII", Reply::raw("十二", "text/plain"), QString()},
        {"dropped", Reply::drop(), QString()},
    };
    for (const TextCase &c : textCases) {
        SCOPED_TRACE(c.name);
        server().setReply("mainsite", "/donation/count.action", c.reply);
        // A starting value that no case expects, so a block that was not called shows up as a
        // mismatch.
        QString text = "untouched";
        DOVDataService::getIntGeneralURL(ServerConfig::MainSiteBaseURL(), "donation/count.action",
                                         {{"a", "1"}, {"b", "2"}}, "GET",
                                         [&](const QString &body) { text = body; });
        EXPECT_EQ(text, c.expected);
        // Needed beside the comparison above, because QString treats a null and an empty string as
        // equal.
        EXPECT_EQ(text.isNull(), c.expected.isNull());
    }
    // The last case was the dropped one, so its request is in the log although it got no answer.
    EXPECT_EQ(server().requests().last().path, "/donation/count.action");
    EXPECT_EQ(server().requests().last().rawQuery, "a=1&b=2");

    // POST carries the form; an unknown method is sent as it is, without parameters.
    DOVDataService::requestSynchronousWithURL("/count.action", {{"name", "张三"}}, "POST", {});
    EXPECT_EQ(server().requests().last().form.value("name").toString(), "张三");
    // Differs from the asynchronous functions, which refuse an unknown method: here DELETE goes
    // out, but the name parameter appears neither in the query nor in the body.
    DOVDataService::requestSynchronousWithURL("/count.action", {{"name", "x"}}, "DELETE", {});
    EXPECT_EQ(server().requests().last().method, "DELETE");
    EXPECT_TRUE(server().requests().last().rawQuery.isEmpty());
    EXPECT_TRUE(server().requests().last().body.isEmpty());

    // Unparseable bodies give nothing.
    server().setReply("cms", "/velt_cms4m/bad.action", Reply::raw("<html>", "text/html"));
    // A valid starting value, so finding it invalid afterwards proves that the block ran and was
    // given nothing.
    got = QVariant("untouched");
    DOVDataService::requestSynchronousWithURL("/bad.action", {}, "GET", [&](const QVariant &r) { got = r; });
    EXPECT_FALSE(got.isValid());
}

TEST_F(DOVDataServiceTest, BlockingRequestGivesUpAfterTenSeconds)
{
    // The server takes the request but does not answer, so only the service's own time limit can
    // end the call. This test therefore takes about ten seconds.
    server().setReply("cms", "/velt_cms4m/slow.action", Reply::never());
    QElapsedTimer timer;
    timer.start();
    QVariant got("untouched");
    bool called = false;
    DOVDataService::requestSynchronousWithURL("/slow.action", {}, "GET", [&](const QVariant &r) {
        called = true;
        got = r;
    });
    const qint64 elapsed = timer.elapsed();
    // Giving up still calls the block, with an invalid value, so a caller hears of a timeout in
    // the same way as of other failures.
    EXPECT_TRUE(called);
    EXPECT_FALSE(got.isValid());
    // The lower bound proves that the full wait took place, with half a second of tolerance for
    // timers; the upper one leaves room for a slow machine.
    EXPECT_GE(elapsed, 9500);
    EXPECT_LT(elapsed, 15000);
}

TEST_F(DOVDataServiceTest, StoreLookupParsesTheReply)
{
    server().setReply("storelookup", "/lookup",
                      Reply::raw(R"({"results":[{"version":"2.1","trackViewUrl":"u"}]})", "text/javascript"));
    auto outcome = std::make_shared<Outcome>();
    // The id ends up as the query parameter "id", and the whole parsed document is handed on: the
    // version is reached through the first entry of results.
    DOVDataService::getAppInfoFromStoreWithAppId("12345", recorder(outcome));
    ASSERT_TRUE(waitFor([&] { return outcome->called; }));
    EXPECT_EQ(server().requests().last().query.value("id").toString(), "12345");
    EXPECT_EQ(outcome->reply.toMap().value("results").toList().first().toMap().value("version").toString(), "2.1");

    server().setReply("storelookup", "/lookup", Reply::drop());
    // A fresh Outcome, because the first one already has called set and would satisfy the wait at
    // once.
    auto failed = std::make_shared<Outcome>();
    DOVDataService::getAppInfoFromStoreWithAppId("12345", recorder(failed));
    ASSERT_TRUE(waitFor([&] { return failed->called; }));
    EXPECT_FALSE(failed->reply.isValid());
}

TEST_F(DOVDataServiceTest, RequestsInFlightAreAbortedAndFreedWhenTheSharedInstancesAreReset)
{
    server().setReply("cms", "/velt_cms4m/hang.action", Reply::never());
    auto got = std::make_shared<Outcome>();
    // A QPointer turns null when its object is destroyed, which lets the test see that the reply
    // was freed without touching freed memory. Both requests share one Outcome, so a call from
    // either would be noticed.
    const QPointer<QNetworkReply> get = DOVDataService::requestWithURL("/hang.action", {}, "GET", recorder(got));
    const QPointer<QNetworkReply> post =
        DOVDataService::requestWithURL("/hang.action", {{"a", "1"}}, "POST", recorder(got));
    // Without these checks, a request that was never created would pass the null checks after the
    // reset.
    ASSERT_FALSE(get.isNull());
    ASSERT_FALSE(post.isNull());
    // Both requests must have reached the server before the reset; otherwise the test would not
    // cover requests that are truly in flight.
    ASSERT_TRUE(waitForRequests(2));

    platform::SharedInstances::resetAll();
    EXPECT_TRUE(get.isNull());
    EXPECT_TRUE(post.isNull());
    // Lets pending events run, so that a block queued during the abort would be caught by the next
    // check.
    testsupport::settle();
    EXPECT_FALSE(got->called); // nothing is left to answer to

    // The next request goes through a fresh manager (the reset also forgot the test's hosts).
    ServerConfig::setHost(ServerConfig::Role::CMS, QString("http://127.0.0.1:%1").arg(server().port("cms")));
    server().setReply("cms", "/velt_cms4m/count.action", Reply::json(7));
    auto next = std::make_shared<Outcome>();
    DOVDataService::requestWithURL("/count.action", {}, "GET", recorder(next));
    ASSERT_TRUE(waitFor([&] { return next->called; }));
    EXPECT_EQ(next->reply.toInt(), 7);
}

TEST_F(DOVDataServiceTest, RequestsInFlightAreAbortedAndFreedWhenTheApplicationQuits)
{
    server().setReply("cms", "/velt_cms4m/hang.action", Reply::never());
    auto got = std::make_shared<Outcome>();
    const QPointer<QNetworkReply> reply = DOVDataService::requestWithURL("/hang.action", {}, "GET", recorder(got));
    ASSERT_FALSE(reply.isNull());
    // The request has to be open at the server before the loop is told to quit.
    ASSERT_TRUE(waitForRequests(1));

    // The application's loop runs and is asked to quit, as at the end of a run.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    // The zero timer fires once this loop runs, as a quit requested before exec would have no
    // effect. Nothing processes events between the return of exec and the check, so the reply must
    // already be gone by then.
    QCoreApplication::exec();
    EXPECT_TRUE(reply.isNull());
    EXPECT_FALSE(got->called);
}

TEST_F(DOVDataServiceTest, ConnectionIsUnavailableOnlyWhenNotReachable)
{
    using R = platform::Reachability;
    // Unknown counts as available: a status that cannot be determined must not keep the
    // application from trying.
    const std::pair<R::Status, bool> cases[] = {
        {R::NotReachable, false}, {R::ReachableViaWWAN, true}, {R::ReachableViaWiFi, true}, {R::Unknown, true}};
    for (const auto &[status, available] : cases) {
        R::setForcedStatus(status);
        EXPECT_EQ(DOVDataService::isConnectionAvailable(), available) << int(status);
    }
    // Lifts the forced status so that it does not carry over into tests that run later in the same
    // process.
    R::setForcedStatus(std::nullopt);
}

} // namespace
