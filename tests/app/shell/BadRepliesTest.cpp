// Every endpoint the application calls, and every screen that requests on opening, against
// the bad replies a broken or hostile network gives: nothing crashes, no progress overlay
// stays, nothing stored changes.
#include "teaching/literacy/LearnViewController.h"
#include "teaching/literacy/LearneedsViewController.h"
#include "teaching/literacy/WordDetailInfoViewController.h"
#include "teaching/literacy/WordSearchViewController.h"
#include "account/AdviceViewController.h"
#include "account/PersonalCenterViewController.h"
#include "account/SignAgreementViewController.h"
#include "books/BookCategoryViewController.h"
#include "books/BookDetailViewController.h"
#include "books/BookListViewController.h"
#include "books/BookListenDetailViewController.h"
#include "books/BookListenReaderViewController.h"
#include "books/BookListenViewController.h"
#include "books/BookStoreViewController.h"
#include "books/CardCatagoryController.h"
#include "books/MainCoverController.h"
#include "books/PicReaderController.h"
#include "broadcast/KuaiBoTableViewController.h"
#include "broadcast/KuaiboFrontViewController.h"
#include "broadcast/LookMoreTableViewController.h"
#include "core/BaseNavigationController.h"
#include "core/BaseViewController.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "learning/ActivityViewController.h"
#include "learning/AnswerQuestionViewController.h"
#include "learning/CompoMainViewController.h"
#include "learning/DailyAnswerViewController.h"
#include "learning/EnterContestViewController.h"
#include "learning/ExamPaperViewController.h"
#include "learning/HistoryAcitivityViewController.h"
#include "model/JsonValue.h"
#include "office/mail/DidCollectMessageViewController.h"
#include "office/mail/DidDeleteViewController.h"
#include "office/mail/DidSendMessageViewController.h"
#include "office/mail/MailRequests.h"
#include "office/mail/MessageDetailViewController.h"
#include "office/mail/OAMessageViewController.h"
#include "payment/BookOrderRequest.h"
#include "payment/LevelListViewController.h"
#include "payment/TransformDetailViewController.h"
#include "shell/AppDelegate.h"
#include "teaching/ColumnListViewController.h"
#include "teaching/EducationViewController.h"
#include "teaching/ModuleListViewController.h"
#include "teaching/OrdinaryEduViewController.h"

#include "platform/app/Keychain.h"
#include "platform/app/UserDefaults.h"
#include "platform/net/BlockingFormRequest.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include <QFile>
#include <QNetworkReply>
#include <QPointer>

#include <functional>
#include <ostream>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

// ---- the bad replies ----

// The reply with every scalar passed through `leaf`; maps and lists keep their shape.
QVariant mapLeaves(const QVariant &value, const std::function<QVariant(const QVariant &)> &leaf)
{
    // The recursion stops at anything that is neither a map nor a list, so an invalid value is
    // passed to leaf as well. Keys stay as they are, and an empty map or list comes back empty
    // without a call to leaf. For {"a": [1, {"b": 2}]} leaf is called with 1 and then with 2.
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap out;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            out.insert(it.key(), mapLeaves(it.value(), leaf));
        return out;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant &v : value.toList())
            out << mapLeaves(v, leaf);
        return out;
    }
    return leaf(value);
}

// Every scalar of the normal reply made null (an empty object gets a null "result").
QVariant nulled(const QVariant &value)
{
    // A QVariant made from nullptr is valid and stands for a JSON null, unlike a default QVariant,
    // which is invalid. So {"status": 1, "list": ["x"]} becomes {"status": null, "list": [null]}.
    const QVariant out = mapLeaves(value, [](const QVariant &) { return QVariant::fromValue(nullptr); });
    // An empty object has no scalar to replace and would go out as the unchanged {}, so the round
    // would try nothing new. An empty list is not treated this way and stays [].
    if (out.typeId() == QMetaType::QVariantMap && out.toMap().isEmpty())
        return QVariantMap{{"result", QVariant::fromValue(nullptr)}};
    return out;
}

// Every number of the normal reply written as text ("1" for 1).
QVariant textual(const QVariant &value)
{
    // {"count": 3, "ok": true, "name": "x"} becomes {"count": "3", "ok": true, "name": "x"}:
    // booleans, strings and nulls take the default branch. A reply without any numbers therefore
    // goes out with its normal values.
    return mapLeaves(value, [](const QVariant &leaf) {
        // Several integer types are listed beside Double because the type a number has in the
        // QVariant depends on how it was made; a type left out here would slip through as a
        // number.
        switch (leaf.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return QVariant(JsonValue::text(leaf));
        default:
            return leaf;
        }
    });
}

// The brackets balance, so this is well-formed JSON whose one oddity is its depth: 100,000 opening
// and as many closing brackets, 200,000 bytes in all. It is cheap to send, but a parser that
// recurses once a level without a limit would run out of stack. The table below expects the
// request layer to hand on nothing for it.
QByteArray deeplyNested()
{
    constexpr int depth = 100000;
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// The array is built on the first call and lives until the program ends, so the returned reference
// stays good. Copies of a QByteArray share one buffer until one of them is changed, so handing it
// on by value does not duplicate the text.
const QByteArray &fiftyMegabytes()
{
    // A well-formed object whose one unknown key holds 50 MB of text. Made once: every route
    // of every round shares it, where making it afresh took most of a round's time.
    static const QByteArray body = "{\"result\":1,\"padding\":\"" + QByteArray(50 * 1024 * 1024, 'a') + "\"}";
    return body;
}

// The type of the value a JSON body holds, as the request layer hands it on. An object or a
// list is known from its first character, so that the 50 MB body is not parsed here too.
QMetaType::Type sentTypeOf(const QByteArray &body)
{
    // Leading white space is allowed in JSON, so it is trimmed before the first character is
    // looked at. Cutting to 64 bytes first keeps this cheap for a large body. If those 64 bytes
    // were all blanks, the function would fall through to the full parse, which is slower but
    // gives the same type.
    const QByteArray start = body.left(64).trimmed();
    if (start.startsWith('{'))
        return QMetaType::QVariantMap;
    if (start.startsWith('['))
        return QMetaType::QVariantList;
    // Reached by a body that holds a bare scalar, and by one that is empty or not JSON. For the
    // latter the result has no use, because the endpoint test compares the type just for rows
    // marked Sent.
    return QMetaType::Type(JsonValue::parse(body).typeId());
}

// What the request layer hands its block for each bad reply: nothing, the JSON that was
// sent (a value of the same type), or, with no answer, nothing until the caller gives up.
enum class Answer { Nothing, Sent, NotYet };

// One way for a server to misbehave. make receives the route's normal reply, already parsed, so
// that a bad reply can keep its shape; rows with a fixed body ignore the argument. answer states
// what the request layer must hand its block, so a new row has to settle that as well, or the
// tests would wait for the wrong outcome.
struct BadReply {
    const char *name;
    std::function<Reply(const QVariant &normal)> make;
    Answer answer;
};

// The table is built once and shared by the tests, which walk it in this order. The row without an
// answer comes last for a reason: the screen test does not wait for outstanding answers after that
// row, so a row placed behind it would start with unanswered requests still open.
const QList<BadReply> &badReplies()
{
    static const QList<BadReply> all = {
        {"HTML 500 page",
         [](const QVariant &) {
             // Both the status and the body are wrong here, so the block must get nothing, neither
             // the page's text nor a value made from it.
             return Reply::raw("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html", 500);
         },
         Answer::Nothing},
        {"empty body", [](const QVariant &) { return Reply::raw("", Reply::kJsonContentType); }, Answer::Nothing},
        // Where the reply is a list already, a list of values that are not records.
        {"list where an object belongs",
         [](const QVariant &normal) {
             // Wrapping a list in another list would not change the outer type, so here the
             // elements are wrong instead. Code that loops over records and asks each for its keys
             // meets a number, a string, a list and a null, none of which has keys.
             if (normal.typeId() == QMetaType::QVariantList)
                 return Reply::json(QVariantList{1, "a", QVariantList{}, QVariant::fromValue(nullptr)});
             // The outer type is wrong in this case. The empty map among the elements still passes
             // for a record, so code that accepts the list anyway also meets a record with no
             // fields at all.
             return Reply::json(QVariantList{1, "a", QVariantMap{}, QVariantList{}});
         },
         Answer::Sent},
        {"every value null", [](const QVariant &normal) { return Reply::json(nulled(normal)); }, Answer::Sent},
        {"numbers as text", [](const QVariant &normal) { return Reply::json(textual(normal)); }, Answer::Sent},
        {"JSON nested 100,000 deep", [](const QVariant &) { return Reply::raw(deeplyNested(), Reply::kJsonContentType); },
         Answer::Nothing},
        {"50 MB body", [](const QVariant &) { return Reply::raw(fiftyMegabytes(), Reply::kJsonContentType); },
         Answer::Sent},
        {"dropped connection", [](const QVariant &) { return Reply::drop(); }, Answer::Nothing},
        {"no answer", [](const QVariant &) { return Reply::never(); }, Answer::NotYet},
    };
    return all;
}

// ---- the fixture ----

class BadRepliesTest : public testsupport::AppServerFixture {
protected:
    // Whatever the base SetUp does to the stores happens before the member is written, so the
    // values below are in place when a test takes its first snapshot.
    void SetUp() override
    {
        AppServerFixture::SetUp();
        // A logged-in member with tags and a kept quick broadcast: stored data to keep.
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        // Without stored values there would be little to lose, and a screen that wiped the login
        // after a bad reply could still pass the comparison of stored() before and after a round.
        defaults.setObject("member01", "OAuserName");
        defaults.setObject("123456", "OApassword");
        defaults.setObject("U0001", "userCode");
        defaults.setObject("1", "userType");
        // The office login the mail requests carry (a demo member with mails).
        defaults.setObject(QVariantMap{{"userCode", "U0004"}, {"userName", "member01"}, {"userRealName", "张老师"}},
                           "OAUserDic");
        AppDelegate::shared().setTags(QStringList{"湖北省"});
        // The keychain is kept in a file apart from the settings, and stored() reads both, so it
        // needs an entry of its own for a loss there to be noticed.
        platform::KeychainItemWrapper("anlan").setObject("member01", platform::kSecAttrAccount);
    }

    // The settings and keychain files as they are now.
    static QByteArray stored()
    {
        // Takes a snapshot that two calls can be compared by. Each path is put before its file's
        // content, so the text printed on a mismatch shows which file changed. A file that cannot
        // be opened adds just its path. The comparison is of bytes on disk, so the same settings
        // written in another order would count as a change too.
        QByteArray out;
        for (const QString &path : {platform::UserDefaults::standardUserDefaults().filePath(),
                                    platform::KeychainItemWrapper::storePath()}) {
            QFile file(path);
            out += path.toUtf8() + "\n";
            if (file.open(QIODevice::ReadOnly))
                out += file.readAll();
        }
        return out;
    }

    // The routes the requests just logged reached, with the normal reply of each (asked
    // again of the devserver, which still answers from its data).
    struct Route {
        // The role selects the server port and is part of a route's identity, since the same path
        // can be served under two roles: the table below sends
        // /integralManager/insertIntegralDetail.action to both the education and the main site
        // base. normal holds the parsed body from which the bad replies are shaped.
        QString role, method, path;
        QVariant normal;
    };
    // Drops repeats from the request log and sends each remaining request once more to get its
    // body. Call it while no overrides are set, since a bad reply would otherwise be recorded as
    // the normal one. The requests sent here do not disturb the next count, because answerAll
    // empties the log before a round begins.
    QList<Route> loggedRoutes()
    {
        QList<Route> out;
        for (const devserver::Request &r : server().requests()) {
            // Method and query are left out of the comparison, as answerAll sets one reply for a
            // path whatever the method. Two requests for page 1 and page 2 of a list thus give one
            // route, and the first one supplies the normal reply.
            if (std::any_of(out.begin(), out.end(), [&](const Route &o) { return o.role == r.role && o.path == r.path; }))
                continue;
            // The logged form fields are sent again, so that an answer which depends on them, such
            // as the one for a certain userCode, matches what the application was given.
            QList<QPair<QString, QVariant>> fields;
            for (auto it = r.form.begin(); it != r.form.end(); ++it)
                fields.append({it.key(), it.value()});
            // Path and query go in through one arg() call, which fills both places in a single
            // pass, so a percent sign in the path cannot be taken for a place marker. The encoded
            // query may contain such pairs as well: 湖 is %E6%B9%96, where %96 would read as marker
            // 96 if another arg() followed. The question mark is added just when there is a query.
            const QString url = QStringLiteral("http://127.0.0.1:%1%2%3")
                                    .arg(server().port(r.role))
                                    .arg(r.path, r.rawQuery.isEmpty() ? QString() : "?" + r.rawQuery);
            // A plain blocking request is used in place of DOVDataService, so the normal reply is
            // fetched without the layer whose behaviour is being checked.
            const auto result = platform::BlockingFormRequest::run(url, r.method, fields, 5000);
            out.append({r.role, r.method, r.path, JsonValue::parse(result.body)});
        }
        return out;
    }
    // Prepares one round. Old overrides go first, so that nothing from the round before remains,
    // and then each route gets a bad reply made from its own normal one. A path that is not in
    // routes keeps answering from the server's data, so a request that goes out for the first time
    // during a bad round still gets a normal answer.
    void answerAll(const QList<Route> &routes, const BadReply &bad)
    {
        server().clearOverrides();
        for (const Route &r : routes)
            server().setReply(r.role, "*", r.path, bad.make(r.normal));
        // Cleared last, so that the wait for the first request of the coming round is not
        // satisfied by an entry from an earlier one.
        server().clearRequests();
    }
};

// ---- every endpoint through the request function and base role its caller uses ----

// A received demo mail, as the inbox's list gives it.
std::shared_ptr<FileModel> demoMail()
{
    // The code and type are the ones the MailDetail entry asks for, so the endpoint and the screen
    // deal with the same mail. A model is created on each call.
    return BaseModel::create<FileModel>(QVariantMap{{"fileCode", "F0001"}, {"fileType", "R"}});
}

// One request the application can make, ready to be sent with any block. send returns the network
// reply, because the round without an answer has to abort it to end the wait.
struct Endpoint {
    const char *id; // the test's name
    const char *name;
    std::function<QNetworkReply *(DOVDataService::Block)> send;
};

// GoogleTest finds this function through the argument's namespace and uses it to show the
// parameter in its messages. Without it the struct would be printed as raw bytes.
void PrintTo(const Endpoint &endpoint, std::ostream *os) { *os << endpoint.name; }

// Supplies the parameters of the endpoint suite at the bottom. GoogleTest asks for them while it
// registers the tests, before any SetUp has run, so nothing here may need the fixture's server;
// whatever does has to wait until send is called.
QList<Endpoint> endpoints()
{
    using S = DOVDataService;
    const QString P = QStringLiteral("POST"), G = QStringLiteral("GET");
    // The base address is passed as a function and called inside the inner lambda, when the
    // request goes out and the fixture's server is up; calling it here would read the address too
    // early. Everything is captured by value because the arguments of the outer lambda are gone by
    // the time the inner one runs.
    auto general = [](QString (*base)(), QString path, QVariantMap params, QString method) {
        return [=](S::Block b) { return S::requestGeneralURL(base(), path, params, method, b); };
    };
    // This helper and the next take no base address, since requestWithURL and
    // requestMessageWithURL have no parameter for one. An entry thereby chooses the request
    // function as well as the path, and both are part of what is tested.
    auto cms = [](QString path, QVariantMap params, QString method) {
        return [=](S::Block b) { return S::requestWithURL(path, params, method, b); };
    };
    auto oa = [](QString path, QVariantMap params, QString method) {
        return [=](S::Block b) { return S::requestMessageWithURL(path, params, method, b); };
    };
    // The same code as the member stored in SetUp, shared by the entries that need no more than a
    // user.
    const QVariantMap user{{"userCode", "U0001"}};
    // An entry must lead to exactly one route, since the test asserts that before it sets any bad
    // reply. Some paths begin with a slash and some do not, so joining base and path has to cope
    // with both forms. A new request needs one row here and no test code of its own.
    return {
        {"Login", "login", general(&ServerConfig::CMSBaseURL, "/retailUserManager/userLoginToInterface.action",
                          {{"userName", "member01"}, {"password", "123456"}}, P)},
        {"OfficeLogin", "office login", oa("/retailUserManager/userLoginToInterface.action", {{"userName", "member01"}}, P)},
        {"Registration", "registration", cms("/retailUserManager/userRegToInterface.action", {{"userName", "new01"}}, P)},
        {"Profile", "profile", cms(PersonalCenterViewController::profilePath(), user, G)},
        {"ProfileEdit", "profile edit", cms("/retailUserManager/editUserInfoToInterface.action", user, P)},
        {"PasswordChange", "password change", cms("/retailUserManager/editUserPassToInterface", user, P)},
        {"Regions", "regions", cms("/city/list.action", {{"parentCode", "0"}}, G)},
        {"Schools", "schools", cms("/organizationManager/getSchoolList.action", {{"areaCode", "330106"}}, G)},
        {"Classes", "classes", cms("/organizationManager/getClassList.action", {{"schoolCode", "S1"}}, G)},
        {"ExamRole", "exam role", cms("/retailusermanager/updateUserExamRoleToInterface.action", user, P)},
        {"Organisations", "organisations", oa("/organizationManager/getOrgListToInterface.action", user, G)},
        {"Roles", "roles", oa("/roleManager/getRoleListToInterface.action", user, G)},
        {"JoinOrganisation", "join organisation", oa("/organizationManager/applyOrganizationToInterface.action", user, G)},
        {"Agreement", "agreement", oa("/protocolManager/getProtocolToInterface.action", {}, G)},
        {"AgreementSigning", "agreement signing", oa("/protocolManager/signProtocolToInterface.action", user, P)},
        {"DeviceRegistration", "device registration", oa("/userManager/insertMobileEquipToInterface.action", user, P)},
        {"DeviceDeregistration", "device deregistration", oa("/userManager/deleteMobileEquipToInterface.action", user, P)},
        {"QuickBroadcasts", "quick broadcasts", oa("/fileInfo/getBatchFileListToInterface.action", {{"tags", "湖北省"}}, P)},
        {"Blessing", "blessing", oa("fileManager/getFileInfoToInterface.action", {{"fileCode", "F1"}, {"fileType", "B"}}, P)},
        {"FrontBatch", "front batch", general(&ServerConfig::OABaseURL, "fileInfo/getFrontBatchFileListToInterface.action",
                                {{"tags", "湖北省"}}, G)},
        {"FrontNews", "front news", general(&ServerConfig::OABaseURL, "newsInfo/getPushNewsListToInterface.action",
                               {{"tags", "湖北省"}}, G)},
        {"MoreNews", "more news", general(&ServerConfig::OABaseURL, "newsInfo/getMorePushNewsListToInterface.action",
                              {{"tags", "湖北省"}, {"ismore", "1"}}, G)},
        {"Praise", "praise", general(&ServerConfig::OABaseURL, "newsInfo/updateNewsPraiseCountToInterface.action",
                           {{"newsCode", "N1"}}, G)},
        {"AdviceList", "advice list", general(&ServerConfig::MainSiteBaseURL, "/advice/getAdvicePaginationToInterface.action",
                                {{"pageSize", 30}}, P)},
        {"AdviceTopic", "advice topic", general(&ServerConfig::MainSiteBaseURL, "/topic/getTheOneTopic.action", {}, P)},
        {"AdviceSending", "advice sending", general(&ServerConfig::OABaseURL, "/advice/addAdviceToInterface.action",
                                   {{"adviceContent", "x"}}, P)},
        {"TerminalOpening", "terminal opening", [](S::Block b) {
             return S::requestEducationWithURL("addTerminalOpenTotalToInterface", {{"terminal", "1"}}, "POST", b);
         }},
        // The office mail, through its own request functions.
        {"MailList", "mail list", [](S::Block b) { return MailRequests::getFileList(MailRequests::inboxFilter(), 1, b); }},
        {"MailUnreadCount", "mail unread count", [](S::Block b) { return MailRequests::getUnreadFileNum(b); }},
        {"MailDetail", "mail detail", [](S::Block b) { return MailRequests::getFileInfo("F0001", "R", b); }},
        {"MailStateChange", "mail state change", [](S::Block b) {
             // The mail is created inside the lambda, so each round works on a model that the
             // round before has not touched.
             return MailRequests::updateFileState({demoMail()}, "iscollection", "1", b);
         }},
        {"MailSending", "mail sending", [](S::Block b) {
             return MailRequests::sendFile("标题", "C1", "正文", {QVariantMap{{"code", "U0001"}, {"type", "U"}}}, b);
         }},
        {"MailCategories", "mail categories", [](S::Block b) { return MailRequests::getFileTypeList(b); }},
        // The points screens and the book order.
        {"MemberLevels", "member levels", [](S::Block b) {
             return S::requestEducationWithURL("/vipLevelManager/getVipLevelListToInterface", {}, "GET", b);
         }},
        {"PointsStatement", "points statement", [](S::Block b) {
             return S::requestEducationWithURL("/integralManager/getIntegralDetailListToInterface",
                                               {{"pageSize", 100}, {"pageNumber", 1}, {"userCode", "U0001"}}, "GET", b);
         }},
        {"BookOrder", "book order", general(&ServerConfig::StoreBaseURL, BookOrderRequest::path(),
                               BookOrderRequest{"30.0", "U0001", "{}", "书"}.fields(), P)},
        // The answer activities.
        {"ExamSubjects", "exam subjects", cms(ActivityViewController::listPath(), {{"mobileType", "ios"}}, G)},
        {"ExamPapers", "exam papers", cms(ExamPaperViewController::papersPath(),
                                          {{"subjectCode", "S001"}, {"userCode", "U0004"}}, G)},
        {"ExamScoreUpload", "exam score upload", cms(AnswerQuestionViewController::uploadPath(),
                                                     {{"scores", "10"}, {"examinationPaperCode", "P101"},
                                                      {"subjectCode", "S001"}, {"timingTime", "1000"}, {"userId", "U0004"}}, P)},
        {"ExamPassAward", "exam prize draw", cms(AnswerQuestionViewController::drawPath(),
                                                 {{"scores", "10"}, {"paperCode", "P101"}, {"subjectCode", "S001"},
                                                  {"timingTime", "1000"}, {"userCode", "U0004"}}, P)},
        {"DailyQuestion", "daily question", general(&ServerConfig::MainSiteBaseURL, "/question/getTodayQuestion.action", {}, P)},
        {"DailyAnswer", "daily answer", general(&ServerConfig::MainSiteBaseURL, "/question/sumbitUserAnswer.action",
                                    {{"questionCode", "Q20261212"}, {"answerWay", "ios"}, {"userAnswer", "AD"}}, P)},
        {"ContestEvent", "contest event", general(&ServerConfig::MainSiteBaseURL,
                                      "composition/getCompositionEventToInterface.action", {}, G)},
        {"ContestQuestions", "contest questions", general(&ServerConfig::MainSiteBaseURL,
                                          "message/getUserMessageListToInterface.action", {{"userCode", "U0004"}}, G)},
        {"ContestAsking", "contest asking", general(&ServerConfig::MainSiteBaseURL, "message/insertUserMessageToInterface.action",
                                       {{"userCode", "U0004"}, {"content", "问题"}}, G)},
        {"ContestExperts", "contest experts", general(&ServerConfig::MainSiteBaseURL,
                                        "expert/getCompositionExpertListToInterface.action", {}, G)},
        {"ContestEntryOrder", "contest entry order", general(&ServerConfig::MainSiteBaseURL,
                                              "/register/insertUnifiedRegisterPayInfoForWxToInterface.action",
                                              {{"totalFee", "30"}, {"eventCode", "EV2026"}, {"userCode", "U0004"}}, P)},
        // The audio books.
        {"BookHomeList", "book home list", general(&ServerConfig::BookBaseURL, "book/getBookListToInterface.action",
                                   {{"isrecommend", "1"}}, G)},
        {"BookPage", "book page", general(&ServerConfig::BookBaseURL, "book/getBookListToInterface.action",
                             {{"pageNumber", "1"}, {"pageSize", "10"}, {"categoryCode", "101"}}, G)},
        {"BookCategories", "book categories", general(&ServerConfig::BookBaseURL,
                                         "category/getBookCategoryListToInterface.action", {}, G)},
        {"BookDetail", "book detail", general(&ServerConfig::BookBaseURL, "book/getBookAndChapterToInterface.action",
                                 {{"bookCode", "B001"}}, G)},
        {"BookChapter", "book chapter", general(&ServerConfig::BookBaseURL, "book/getChapterContentToInterface.action",
                                  {{"chapterCode", "B001-C01"}}, G)},
        {"GuidanceOrder", "guidance order", general(&ServerConfig::MainSiteBaseURL,
                                       "/expertGuidance/insertUnifiedGuidancePayInfoForWxToInterface.action",
                                       {{"totalFee", "50"}, {"eventCode", "EV2026"}, {"userCode", "U0004"}, {"expertCode", "101"}}, P)},
        // The area news feed.
        {"NewsChannels", "news channels", cms("/sectionmanager/getSectionByAreaToInterface.action",
                                             {{"valueKey", 0}, {"areaId", "12"}}, G)},
        {"NewsArticles", "news articles", cms("/articlemanager/getArticlesToInterface.action",
                                             {{"page", 1}, {"rows", 15}, {"sectionId", "111"}}, G)},
        {"NewsBanners", "news banners", cms("/articlemanager/getRecommendArticleImagesToInterface.action",
                                           {{"sectionId", "111"}}, G)},
        {"NewsPictures", "news pictures", cms("/articleimagemanager/getArticlesImagesToInterface.action",
                                             {{"page", 1}, {"rows", 10}, {"articleId", "111003"}}, G)},
        {"NewsFavouriteState", "news favourite state", cms("/articlefavoritesmanager/isArticleFavoriteToInterface.action",
                                                         {{"articleId", "111001"}, {"userId", "U0001"}}, G)},
        {"NewsFavouriteInsert", "news favourite insert", cms("/articlefavoritesmanager/insertFavoritesToInterface.action",
                                                           {{"articleId", "111001"}, {"userId", "U0001"}}, G)},
        {"NewsFavouriteDelete", "news favourite delete", cms("/articlefavoritesmanager/deleteFavoritesToInterface.action",
                                                           {{"articleId", "111001"}, {"userId", "U0001"}}, G)},
        {"NewsComments", "news comments", cms("/appCmsArticleCommentarymanager/getCommentaryActionByArtId.action",
                                             {{"page", 1}, {"rows", 10}, {"articleId", "111001"}}, G)},
        {"NewsCommentPraise", "news comment praise", cms("/appCmsUserCommentarymanager/insertUserCommentary.action",
                                                       {{"commentaryId", "11100100"}, {"userId", "U0001"}, {"actionType", "1"}}, P)},
        {"NewsCommentWriting", "news comment writing", cms("/appCmsArticleCommentarymanager/insertCommentary.action",
                                                         {{"content", "好"}, {"anonymousType", "0"}, {"articleId", "111001"},
                                                          {"userId", "U0001"}}, P)},
        {"NewsAreas", "news areas", cms("/areamanager/getAreasToInterface.action", {}, G)},
        // The book shop and the picture cards.
        {"StoreList", "store list", general(&ServerConfig::StoreBaseURL, "commodity/getCommodityListToInterface.action",
                                {{"pageNumber", "1"}, {"pageSize", "10"}}, G)},
        {"StoreDetail", "store detail", general(&ServerConfig::StoreBaseURL, "commodity/getCommodityInfoToInterface.action",
                                  {{"commodityCode", "C001"}}, G)},
        {"CardCatalogue", "card catalogue", general(&ServerConfig::CardBaseURL, "cardCategory/getCategoryAndCardListToInterface.action",
                                    {}, G)},
        {"CardList", "card list", general(&ServerConfig::CardBaseURL, "card/getCardListByCategoryToInterface.action",
                              {{"pageSize", 300}, {"pageNumber", 1}, {"categoryCode", "fruit"}}, G)},
        {"CardReaderCards", "card reader cards", general(&ServerConfig::CardBaseURL, "card/getShowCardListToInterface.action",
                                        {{"createTime", "0"}, {"direction", "p"}, {"categoryCode", "fruit"}, {"pageSize", 200}}, G)},
        {"CardNeedPoints", "card need points", general(&ServerConfig::CardBaseURL, "/card/getCardIsNeedIntegralToInterface.action",
                                       {}, G)},
        {"CardPaidState", "card paid state", general(&ServerConfig::CardBaseURL, "/card/getIsPayedAndTimeLimitToInterface.action",
                                     {{"userCode", "U0004"}}, G)},
        {"CardCharge", "card charge", general(&ServerConfig::CardBaseURL, "/integralDetail/insertIntegralDetailToInterface.action",
                                 {{"integralDetailType", "2"}, {"userCode", "U0004"}}, P)},
        {"LiteracyWords", "literacy words", [](S::Block b) {
             return S::requestEducationWithURL("/getPhecmsLiteracyListToInterface",
                                               {{"pageSize", 100}, {"pageNumber", 1}, {"columnId", "C1"}}, "GET", b);
         }},
        {"LiteracyDetail", "literacy detail", [](S::Block b) {
             // Although its name says synchronous, this request is held to the same rules as the
             // others: it must return its reply before an answer has come, or the round without an
             // answer could not get as far as the abort.
             return S::requestEducationSynchronousWithURL("/getPhecmsLiteracyByWordCodeToInterface", {{"wordCode", "LW01"}}, "GET", b);
         }},
        {"LiteracySearch", "literacy search", general(&ServerConfig::EducationBaseURL, "/getPhecmsLiteracyByWordToInterface",
                                                      {{"word", "大"}}, G)},
        // The teaching catalogue and its points.
        {"ModuleTypes", "module types", general(&ServerConfig::EducationBaseURL, "/getModuleTypeListToInterface", {}, G)},
        {"Modules", "modules", general(&ServerConfig::EducationBaseURL, "/getPhecmsModuleListToInterface", {{"moduleType", "00"}}, G)},
        {"Columns", "columns", general(&ServerConfig::EducationBaseURL, "/getPhecmsColumnListToInterface",
                              {{"moduleCode", "M02"}, {"moduleTypeId", "02"}}, G)},
        {"Items", "items", general(&ServerConfig::EducationBaseURL, "/getPhecmsContentListToInterface",
                          {{"pageSize", 30}, {"pageNumber", 1}, {"contentTitle", ""}, {"columnsCode", "C0101"}}, G)},
        {"ItemText", "item text", general(&ServerConfig::EducationBaseURL, "/getPhecmsContentInfoToInterface",
                                 {{"columnsCode", "C0101"}, {"contentCode", "C0101-01"}}, G)},
        {"ItemPointsCheck", "item points check", general(&ServerConfig::EducationBaseURL, "/integralManager/isReadArticleToInterface.action",
                                            {{"userCode", "U0004"}, {"articleCode", "C0101-04"}}, G)},
        {"ItemPointsCharge", "item points charge", general(&ServerConfig::EducationBaseURL, "/integralManager/insertIntegralDetail.action",
                                              {{"userCode", "U0005"}, {"articleCode", "C0101-04"}}, P)},
        {"ColumnPointsCheck", "column points check", general(&ServerConfig::MainSiteBaseURL, "/integralManager/isReadArticleToInterface.action",
                                                {{"userCode", "U0004"}, {"columnCode", "C0202"}}, G)},
        {"ColumnPointsCharge", "column points charge", general(&ServerConfig::MainSiteBaseURL, "/integralManager/insertIntegralDetail.action",
                                                  {{"userCode", "U0005"}, {"columnCode", "C0202"}}, P)},
    };
}

// Joins the member's stored data to a parameter, so that GetParam() gives the endpoint. Each
// endpoint becomes a separate test with its own SetUp, and a failure in one does not keep the
// others from running.
class BadRepliesEndpointTest : public BadRepliesTest, public ::testing::WithParamInterface<Endpoint> {};

TEST_P(BadRepliesEndpointTest, HandsItsBlockNothingOrWhatCameAndNeverTwice)
{
    {
        const Endpoint &endpoint = GetParam();
        // The first request below has to meet the normal data and be alone in the log, so
        // overrides and logged requests are removed beforehand.
        server().clearOverrides();
        server().clearRequests();
        int normalCalls = 0;
        // An undisturbed request finds out which role and path the endpoint really reaches. The
        // bad replies are then set on that route and not on an address worked out from the table,
        // which would miss the request if the two ever differed.
        endpoint.send([&](const QVariant &) { ++normalCalls; });
        ASSERT_TRUE(waitFor([&] { return normalCalls == 1; }));
        const QList<Route> routes = loggedRoutes();
        // A second route would make the comparison below unclear, because the expected type is
        // taken from the first route alone.
        ASSERT_EQ(routes.size(), 1);

        for (const BadReply &bad : badReplies()) {
            SCOPED_TRACE(bad.name);
            answerAll(routes, bad);
            // The reply is made a second time here, just to learn its type; the makers give equal
            // replies for equal input, so this matches what answerAll registered. If the normal
            // reply is an object, the row of nulls gives a map and the row with the wrong shape
            // gives a list.
            const QMetaType::Type sentType = sentTypeOf(bad.make(routes.first().normal).body);
            const QByteArray before = stored();
            int calls = 0;
            QVariant got;
            // Held in a QPointer because a finished reply may be deleted while the test is still
            // waiting, and a raw pointer would then dangle. The block writes to calls and got by
            // reference, so the round must not end normally while a call is still due.
            QPointer<QNetworkReply> reply = endpoint.send([&](const QVariant &v) {
                ++calls;
                got = v;
            });
            // Makes sure the request has reached the server, so that the abort below ends one that
            // is truly waiting for its answer and not one still to be sent.
            ASSERT_TRUE(waitForRequests(1));
            if (bad.answer == Answer::NotYet) {
                // No event marks the absence of a call, so a premature one is given time to show
                // itself before the count is checked.
                testsupport::settle(200);
                EXPECT_EQ(calls, 0);
                // A null here would mean that the reply was destroyed although no answer had come,
                // and the abort would have nothing to act on.
                ASSERT_TRUE(reply);
                reply->abort(); // the caller gives up: the block hears nothing, once
                ASSERT_TRUE(waitFor([&] { return calls == 1; }));
                EXPECT_FALSE(got.isValid());
            } else {
                // Three times the usual limit, since the 50 MB body has to be carried and parsed
                // within it.
                ASSERT_TRUE(waitFor([&] { return calls == 1; }, testsupport::waitLimitMs() * 3));
                if (bad.answer == Answer::Nothing) {
                    // An invalid QVariant is the sign for nothing. A JSON null would arrive as a
                    // valid one, so this check tells a failed request from a reply that was really
                    // null.
                    EXPECT_FALSE(got.isValid());
                } else {
                    // The type is compared and not the content, which is enough to show that the
                    // value was neither dropped nor turned into another kind, and avoids a
                    // comparison of 50 MB.
                    EXPECT_EQ(got.typeId(), sentType);
                }
            }
            // The wait above ends at the first call, so a second one would go unnoticed without
            // this pause and the repeated count.
            testsupport::settle(50);
            EXPECT_EQ(calls, 1);
            const QByteArray after = stored();
            // Comparing with == inside EXPECT_TRUE lets the message print both snapshots as
            // readable text.
            EXPECT_TRUE(after == before) << "before:\n" << before.constData() << "\nafter:\n" << after.constData();
        }
    }
}

// The id becomes the last part of the test's name, as in
// EveryEndpoint/BadRepliesEndpointTest.HandsItsBlockNothingOrWhatCameAndNeverTwice/Login, so one
// endpoint can be picked with a filter. GoogleTest accepts letters, digits and underscores there
// and demands distinct names, which is why the ids are kept apart from the freely worded names.
INSTANTIATE_TEST_SUITE_P(EveryEndpoint, BadRepliesEndpointTest, ::testing::ValuesIn(endpoints()),
                         [](const ::testing::TestParamInfo<Endpoint> &info) { return std::string(info.param.id); });

// The store's version lookup (the right menu's), which has a time-out of its own.
TEST_F(BadRepliesTest, TheVersionLookupHandsItsBlockNothingOrWhatCame)
{
    // This request has a test of its own because the table's round without an answer expects
    // silence until the caller aborts, while this lookup ends by itself. The course is otherwise
    // the same: one normal call to learn the route, then one call for each bad reply.
    int normalCalls = 0;
    DOVDataService::getAppInfoFromStoreWithAppId("1", [&](const QVariant &) { ++normalCalls; });
    ASSERT_TRUE(waitFor([&] { return normalCalls == 1; }));
    const QList<Route> routes = loggedRoutes();
    ASSERT_EQ(routes.size(), 1);
    for (const BadReply &bad : badReplies()) {
        SCOPED_TRACE(bad.name);
        answerAll(routes, bad);
        int calls = 0;
        QVariant got;
        DOVDataService::getAppInfoFromStoreWithAppId("1", [&](const QVariant &v) {
            ++calls;
            got = v;
        });
        // No answer ends with the lookup's own time-out (10 s).
        ASSERT_TRUE(waitFor([&] { return calls == 1; }, 20000));
        // The row without an answer counts with the failures here, because the time-out also hands
        // the block an invalid value. For the rows marked Sent the value is not examined; what
        // counts is that the block is called once.
        if (bad.answer == Answer::Nothing || bad.answer == Answer::NotYet) {
            EXPECT_FALSE(got.isValid());
        }
        testsupport::settle(50);
        EXPECT_EQ(calls, 1);
    }
}

// ---- every screen that requests on opening ----

struct Screen {
    const char *id; // the test's name
    const char *name;
    // Returns a new screen with its settings already made. The test calls it once for the normal
    // opening and once more for each bad reply, so a maker must not hand out the same object
    // twice.
    std::function<platform::ViewController *()> make;
};

// Serves the same purpose as the one for Endpoint: messages show the screen's name in place of its
// bytes.
void PrintTo(const Screen &screen, std::ostream *os) { *os << screen.name; }

// Each maker sets what its screen needs before returning it, because the requests go out on
// opening and a code set afterwards would come too late for them. A screen that sends nothing on
// opening does not belong in this list: the test's first wait for a request would fail.
QList<Screen> screensThatRequestOnOpening()
{
    return {
        {"AdviceBoard", "advice board", [] { return new AdviceViewController; }},
        {"PersonalCentre", "personal centre", [] { return new PersonalCenterViewController; }},
        {"Agreement", "agreement", [] { return new SignAgreementViewController; }},
        {"QuickBroadcasts", "quick broadcasts", [] { return new KuaiBoTableViewController; }},
        {"FrontPage", "front page", [] { return new KuaiboFrontViewController; }},
        {"MoreNews", "more news", [] {
             auto *more = new LookMoreTableViewController;
             more->setNewsCategoryCode("2");
             return more;
         }},
        {"Inbox", "inbox", [] { return new OAMessageViewController; }},
        {"SentFolder", "sent folder", [] { return new DidSendMessageViewController; }},
        {"CollectedFolder", "collected folder", [] { return new DidCollectMessageViewController; }},
        {"Trash", "trash", [] { return new DidDeleteViewController; }},
        {"MailDetail", "mail detail", [] {
             // Uses the same mail as the endpoint table, and sets it before the screen opens, so
             // that the opening request has a mail to ask for.
             auto *detail = new MessageDetailViewController;
             detail->setFileModel(demoMail());
             return detail;
         }},
        {"MemberLevels", "member levels", [] { return new LevelListViewController; }},
        {"PointsStatement", "points statement", [] { return new TransformDetailViewController; }},
        {"ActivityList", "activity list", [] { return new ActivityViewController; }},
        {"ActivityHistory", "activity history", [] { return new HistoryAcitivityViewController; }},
        {"ExamPapers", "exam papers", [] {
             auto *papers = new ExamPaperViewController;
             papers->setSubjectId("S001");
             return papers;
         }},
        {"Answering", "answering", [] {
             auto *answering = new AnswerQuestionViewController;
             answering->setSubjectId("S001");
             // One paper is put in by hand, so the screen can open directly without the paper list
             // that comes before it in the list of screens.
             answering->setModelArray({BaseModel::create<ExampaperModel>(QVariantMap{{"paperCode", "P101"}})});
             return answering;
         }},
        {"DailyQuestion", "daily question", [] { return new DailyAnswerViewController; }},
        {"Contest", "contest", [] { return new CompoMainViewController; }},
        {"Guidance", "guidance", [] {
             auto *guidance = new EnterContestViewController;
             guidance->setIsGuide(true);
             return guidance;
         }},
        {"BookShop", "book shop", [] { return new BookStoreViewController; }},
        {"BookDetail", "book detail", [] {
             auto *detail = new BookDetailViewController;
             detail->setCodeString("C001");
             return detail;
         }},
        {"AudioBookHome", "audio-book home", [] { return new BookListenViewController; }},
        {"AudioBookCategories", "audio-book categories", [] { return new BookCategoryViewController; }},
        {"AudioBookList", "audio-book list", [] {
             auto *list = new BookListViewController;
             list->setBestSellerPage(true);
             return list;
         }},
        {"AudioBookDetail", "audio-book detail", [] {
             auto *detail = new BookListenDetailViewController;
             detail->setBookCode("B001");
             return detail;
         }},
        {"AudioBookReader", "audio-book reader", [] {
             auto book = std::make_shared<BookListenModel>();
             book->setBookCode("B001");
             // The same chapter object is added to the book and later set as the current one, so
             // the reader is given a chapter that belongs to its book.
             auto chapter = std::make_shared<ChapterModel>();
             chapter->setChapterCode("B001-C01");
             chapter->setAudioUrl("upload/audio/chapter-01.mp3");
             book->chaptersArray().append(chapter);
             auto *reader = new BookListenReaderViewController;
             reader->setBookModel(book);
             reader->setChapterModel(chapter);
             return reader;
         }},
        {"CardCategories", "card categories", [] {
             auto *categories = new PicReaderController;
             categories->setCellType(1);
             return categories;
         }},
        {"CardList", "card list", [] { return new CardCatagoryController("fruit"); }},
        {"CardReader", "card reader", [] { return new MainCoverController("fruit"); }},
        {"LiteracyHub", "literacy hub", [] { return new LearneedsViewController; }},
        {"WordSearch", "word search", [] { return new WordSearchViewController("大"); }},
        {"WordMeanings", "word meanings", [] { return new WordDetailInfoViewController("LW01", "j"); }},
        {"CharacterLearning", "character learning", [] {
             auto *learn = new LearnViewController;
             auto column = std::make_shared<ColumnModel>();
             column->setProperty("COLUMNSCODE", "C1");
             learn->setColumnModel(column);
             return learn;
         }},
        {"TeachingHub", "teaching hub", [] { return new ModuleListViewController; }},
        {"TeachingColumns", "teaching columns", [] {
             auto *columns = new ColumnListViewController;
             // The module code and type id are the pair that the Columns entry of the endpoint
             // table sends, M02 and 02.
             columns->setModuleModel(BaseModel::create<ModuleModel>(
                 QVariantMap{{"MODULECODE", "M02"}, {"MODULENAME", "识字启蒙"}, {"MODULETYPEID", "02"}}));
             return columns;
         }},
        {"PlainItems", "plain items", [] {
             auto *items = new OrdinaryEduViewController;
             items->setColumnModel(BaseModel::create<ColumnModel>(QVariantMap{{"COLUMNSCODE", "C0301"}}));
             return items;
         }},
        {"PaidItems", "paid items", [] {
             auto *items = new EducationViewController;
             // The column code is given twice, once by itself and once inside the model. Both must
             // name the same column, or the screen would be opened in a state that contradicts
             // itself.
             items->setColumnsCode("C0101");
             items->setColumnModel(BaseModel::create<ColumnModel>(QVariantMap{{"COLUMNSCODE", "C0101"}}));
             return items;
         }},
    };
}

// A fixture separate from the endpoint one is needed because a parameterised fixture has a single
// parameter type, and here that is Screen.
class BadRepliesScreenTest : public BadRepliesTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(BadRepliesScreenTest, SurvivesEveryBadReplyToItsOpeningRequests)
{
    {
        const Screen &screen = GetParam();
        server().clearOverrides();
        server().clearRequests();
        // Opened once against the normal data, to learn which routes this screen calls. The list
        // of screens names no paths, so a request added to a screen is picked up here without a
        // change to the test.
        ScreenDriver::show(new BaseNavigationController(screen.make()));
        ASSERT_TRUE(waitForRequests(1));
        // The wait above ends with the first request. Others may follow, some perhaps after an
        // earlier answer has come, and a route not logged by now would keep its normal reply in
        // the rounds below.
        testsupport::settle(300);
        const QList<Route> routes = loggedRoutes();
        // Takes the first screen off before the rounds begin, so that its overlays are not
        // mistaken for those of the screens under test.
        ScreenDriver::show(new BaseViewController);

        for (const BadReply &bad : badReplies()) {
            SCOPED_TRACE(bad.name);
            answerAll(routes, bad);
            const QByteArray before = stored();
            // The QPointer turns null if a bad reply makes the screen go away, and the assertion
            // further down can then report it; a raw pointer would dangle.
            QPointer<platform::ViewController> opened = screen.make();
            ScreenDriver::show(new BaseNavigationController(opened));
            ASSERT_TRUE(waitForRequests(1));
            // While a request has no answer its overlay may rightly stay, so that row skips this
            // check and goes on to leave the screen with the request still open.
            if (bad.answer != Answer::NotYet) {
                // Every request the screen made has its answer; then no overlay stays.
                ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlays().isEmpty(); }, testsupport::waitLimitMs() * 3))
                    << qPrintable(ScreenDriver::overlayTexts().join(", "));
            }
            // Lets the work that follows an answer run, so that a screen which closes itself a
            // moment later is caught by the next assertion.
            testsupport::settle(300);
            ASSERT_TRUE(opened) << "the screen is still there";
            // Leaving the screen, also with its requests unanswered, leaves no overlay behind.
            ScreenDriver::show(new BaseViewController);
            // Gives the replaced screen time to be destroyed and take its overlay along before the
            // overlays are counted.
            testsupport::settle(100);
            EXPECT_TRUE(ScreenDriver::overlays().isEmpty()) << qPrintable(ScreenDriver::overlayTexts().join(", "));
            const QByteArray after = stored();
            EXPECT_TRUE(after == before) << "before:\n" << before.constData() << "\nafter:\n" << after.constData();
            // Waiting for answers that do not come would run into the time limit, so the
            // unanswered row is left out. That row is the last in the table, and no later round
            // has to queue behind its requests.
            if (bad.answer != Answer::NotYet) {
                // The left screen's other requests may still be coming in (the front page has
                // seven at fifty megabytes each), and the next round's would queue behind them
                // for the few connections to a host: a minute and more on a loaded machine.
                ASSERT_TRUE(testsupport::waitForAnswers(testsupport::waitLimitMs() * 6));
            }
        }
    }
}

// Names the tests by id as the endpoint suite does, so the inbox runs as
// EveryScreenThatRequestsOnOpening/BadRepliesScreenTest.SurvivesEveryBadReplyToItsOpeningRequests/Inbox.
INSTANTIATE_TEST_SUITE_P(EveryScreenThatRequestsOnOpening, BadRepliesScreenTest,
                         ::testing::ValuesIn(screensThatRequestOnOpening()),
                         [](const ::testing::TestParamInfo<Screen> &info) { return std::string(info.param.id); });

} // namespace
