/*
 * Checks the mail requests from both ends: what arrives at the in-process office server when one
 * is sent, and what the reply readers make of a value handed to them directly. The sending test
 * stores a login first, because the user code in the requests comes from it; the test without a
 * login expects that nothing leaves. The tests of the reference list and of the reply shapes cause
 * no traffic: they pass models or QVariant values in and compare the text, rows, categories or
 * success flag that come out.
 */
#include "MailTest.h"

#include "office/mail/MailRequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using devserver::Reply;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

class MailRequestsTest : public MailTest {};

// Fills in just the two members that mailReferenceList writes out, which is enough for a mail to
// be named in a request.
std::shared_ptr<FileModel> mail(const QString &code, const QString &type)
{
    return BaseModel::create<FileModel>(QVariantMap{{"fileCode", code}, {"fileType", type}});
}

// Runs a table of calls through one loop, so a new request needs only a row with its call, method,
// path and fields.
TEST_F(MailRequestsTest, EachRequestArrivesAtItsLiteralPathWithItsFields)
{
    // Has to come before the loop: without a stored user code most of these calls return null and
    // send nothing.
    storeLogin();
    struct Case {
        const char *name;
        // Takes the block for the reply and returns the running request; a null return means
        // nothing was sent.
        std::function<QNetworkReply *(std::function<void(const QVariant &)>)> send;
        const char *method;
        const char *path;
        // Compared as a whole map, so a field too many fails just as a missing one does. The
        // collected folder, for example, must send an empty fileType beside iscollection, while
        // the trash sends no fileType at all.
        QVariantMap expected;
    };
    // Built by the same function the state change is expected to use, so that case checks that the
    // list travels unchanged. Its format has a test of its own below.
    const QString twoRefs = MailRequests::mailReferenceList({mail("F0001", "R"), mail("F0002", "S")});
    const Case cases[] = {
        {"inbox page", [](auto b) { return MailRequests::getFileList(MailRequests::inboxFilter(), 1, b); }, "GET", ep::kList,
         {{"userCode", "U0004"}, {"pageSize", "10"}, {"pageNumber", "1"}, {"fileType", "R"}}},
        {"sent page 3", [](auto b) { return MailRequests::getFileList(MailRequests::sentFilter(), 3, b); }, "GET", ep::kList,
         {{"userCode", "U0004"}, {"pageSize", "10"}, {"pageNumber", "3"}, {"fileType", "S"}}},
        {"collected", [](auto b) { return MailRequests::getFileList(MailRequests::collectedFilter(), 1, b); }, "GET",
         ep::kList, {{"userCode", "U0004"}, {"pageSize", "10"}, {"pageNumber", "1"}, {"fileType", ""}, {"iscollection", "1"}}},
        {"trash", [](auto b) { return MailRequests::getFileList(MailRequests::trashFilter(), 2, b); }, "GET", ep::kList,
         {{"userCode", "U0004"}, {"pageSize", "10"}, {"pageNumber", "2"}, {"isdeleted", "1"}}},
        {"unread", [](auto b) { return MailRequests::getUnreadFileNum(b); }, "GET", ep::kUnread, {{"userCode", "U0004"}}},
        {"detail", [](auto b) { return MailRequests::getFileInfo("F0001", "R", b); }, "GET", ep::kDetail,
         {{"userCode", "U0004"}, {"fileCode", "F0001"}, {"fileType", "R"}}},
        {"state change",
         [](auto b) {
             return MailRequests::updateFileState({mail("F0001", "R"), mail("F0002", "S")}, "iscollection", "1", b);
         },
         "POST", ep::kState, {{"fileCodeArr", twoRefs}, {"userCode", "U0004"}, {"iscollection", "1"}}},
        {"send without .action",
         [](auto b) {
             // The receivers go out as indented JSON ending in a newline, and the expected text
             // spells out each space: compact JSON with the same content would fail.
             return MailRequests::sendFile("标题", "C01", "正文", {QVariantMap{{"code", "U0005"}, {"type", "1"}}}, b);
         },
         "POST", ep::kSend,
         {{"fileTitle", "标题"}, {"categoryCode", "C01"}, {"fileContent", "正文"}, {"senderCode", "U0004"},
          {"receiverCodeArr", "[\n    {\n        \"code\": \"U0005\",\n        \"type\": \"1\"\n    }\n]\n"}}},
        {"categories", [](auto b) { return MailRequests::getFileTypeList(b); }, "GET", ep::kCategories, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps what earlier cases sent; clearing it makes the count of one and first()
        // below speak of this case alone.
        server().clearRequests();
        QVariant reply;
        bool called = false;
        // The block writes into locals of this iteration, so the loop waits for it before reading
        // them or moving on.
        ASSERT_NE(c.send([&](const QVariant &r) { reply = r; called = true; }), nullptr);
        ASSERT_TRUE(waitFor([&] { return called; }));
        // Catches a request sent twice, and guards the call to first().
        ASSERT_EQ(server().requests().size(), 1);
        const devserver::Request r = server().requests().first();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(fields(r), c.expected);
        EXPECT_EQ(reply.typeId(), QMetaType::QVariantMap) << "the devserver's reply reaches the block";
    }
}

// No login is stored here, and that is the whole setup: each call that needs the user code must
// return null.
TEST_F(MailRequestsTest, NoUserCodeSendsNothingAndCallsNothing)
{
    int calls = 0;
    auto block = [&](const QVariant &) { ++calls; };
    EXPECT_FALSE(MailRequests::hasUserCode());
    EXPECT_EQ(MailRequests::getFileList(MailRequests::inboxFilter(), 1, block), nullptr);
    EXPECT_EQ(MailRequests::getUnreadFileNum(block), nullptr);
    EXPECT_EQ(MailRequests::getFileInfo("F0001", "R", block), nullptr);
    EXPECT_EQ(MailRequests::updateFileState({mail("F0001", "R")}, "isdeleted", "1", block), nullptr);
    EXPECT_EQ(MailRequests::sendFile("t", "C01", "c", {QVariantMap{{"code", "U0005"}}}, block), nullptr);
    // Leaves time for a stray request or callback to turn up; counts read at once could be zero
    // merely because it was too early.
    testsupport::settle(300);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server().requestCount(), 0);
}

// Only the indentation is checked as text. The content is parsed back first, so the order of the
// members does not matter.
TEST_F(MailRequestsTest, MailReferenceListIsPrettyPrintedJsonOfCodeAndType)
{
    const QString text = MailRequests::mailReferenceList({mail("F0001", "R"), mail("F0002", "S")});
    EXPECT_TRUE(text.contains("\n    {")) << "indented, one member a line";
    const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    ASSERT_EQ(array.size(), 2);
    EXPECT_EQ(array[0].toObject(), (QJsonObject{{"fileCode", "F0001"}, {"fileType", "R"}}));
    EXPECT_EQ(array[1].toObject(), (QJsonObject{{"fileCode", "F0002"}, {"fileType", "S"}}));
    // An empty selection names no mail; this pins the number of entries, not the exact text.
    EXPECT_EQ(QJsonDocument::fromJson(MailRequests::mailReferenceList({}).toUtf8()).array().size(), 0);
}

// A mail whose reply row lacked its code or type is still named (the missing member as
// null), and never costs the other selected mails their place in the list.
TEST_F(MailRequestsTest, AMailMissingItsCodeOrTypeIsNamedWithTheOthers)
{
    // One mail has a code but no type, the next has neither. Both stand between complete mails, so
    // a dropped entry would shift the last one.
    const auto noType = BaseModel::create<FileModel>(QVariantMap{{"fileCode", "F0003"}});
    const auto nothing = BaseModel::create<FileModel>(QVariantMap{});
    const QString text = MailRequests::mailReferenceList({mail("F0001", "R"), noType, nothing, mail("F0002", "S")});
    const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    ASSERT_EQ(array.size(), 4) << qPrintable(text);
    EXPECT_EQ(array[0].toObject(), (QJsonObject{{"fileCode", "F0001"}, {"fileType", "R"}}));
    // A null member is not the same as an absent one in this comparison, so the key itself has to
    // be in the object.
    EXPECT_EQ(array[1].toObject(), (QJsonObject{{"fileCode", "F0003"}, {"fileType", QJsonValue::Null}}));
    EXPECT_EQ(array[2].toObject(), (QJsonObject{{"fileCode", QJsonValue::Null}, {"fileType", QJsonValue::Null}}));
    EXPECT_EQ(array[3].toObject(), (QJsonObject{{"fileCode", "F0002"}, {"fileType", "S"}}));
}

// The readers get replies of shapes they do not expect and must answer with an empty list or
// false.
TEST_F(MailRequestsTest, RepliesOfTheWrongShapeGiveNoRowsAndNoSuccess)
{
    const QVariantMap row{{"fileCode", "F1"}, {"fileTitle", "t"}, {"createTime", 1.7e12}, {"unknownKey", 1}};
    struct RowsCase {
        const char *name;
        QVariant reply;
        int count;
    };
    // Rows are read only from a list under "rows", and only its objects count: of the four entries
    // in the last case, "x" and 3 drop out and 2 remain.
    const RowsCase rowsCases[] = {
        {"nothing", QVariant(), 0},
        {"a list at the top", QVariantList{row}, 0},
        {"no rows", QVariantMap{{"total", 3}}, 0},
        {"rows not a list", QVariantMap{{"rows", "x"}}, 0},
        {"rows null", QVariantMap{{"rows", QVariant::fromValue(nullptr)}}, 0},
        {"a text among the rows is skipped", QVariantMap{{"rows", QVariantList{row, "x", 3, row}}}, 2},
    };
    for (const RowsCase &c : rowsCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MailRequests::rows(c.reply).size(), c.count);
    }
    const auto one = MailRequests::rows(QVariantMap{{"rows", QVariantList{row}}}).first();
    EXPECT_EQ(one->fileTitle(), "t");
    EXPECT_EQ(one->createTime().typeId(), QMetaType::Double) << "values stay as sent";

    struct ResultCase {
        const char *name;
        QVariant reply;
        bool ok;
    };
    // Success is the value 1 as a number or as the whole text. "1abc" must fail, so reading just
    // the leading digits would not do.
    const ResultCase results[] = {
        {"number 1", QVariantMap{{"result", 1}}, true},
        {"text 1", QVariantMap{{"result", "1"}}, true},
        {"number 0", QVariantMap{{"result", 0}}, false},
        {"number 2", QVariantMap{{"result", 2}}, false},
        {"text 1 with more", QVariantMap{{"result", "1abc"}}, false},
        {"null", QVariantMap{{"result", QVariant::fromValue(nullptr)}}, false},
        {"missing", QVariantMap{}, false},
        {"nothing", QVariant(), false},
        {"an object", QVariantMap{{"result", QVariantMap{{"a", 1}}}}, false},
    };
    for (const ResultCase &c : results) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MailRequests::changeSucceeded(c.reply), c.ok);
    }
    // Categories arrive as a list under "result", the key that holds a plain 1 or 0 in the reply
    // to a state change. Given such a number, categories() returns an empty list.
    EXPECT_EQ(MailRequests::categories(QVariantMap{{"result", QVariantList{QVariantMap{{"categoryCode", "C1"}, {"categoryName", "通知"}}}}})
                  .first()
                  ->categoryName(),
              "通知");
    EXPECT_TRUE(MailRequests::categories(QVariantMap{{"result", 1}}).isEmpty());
}

} // namespace
