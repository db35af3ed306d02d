/*
 * Exercises the mail endpoints over HTTP: folder lists, details, state changes, sending, the
 * receiver tree and the read receipts. The helpers encode the fields, check for status 200 and
 * return the parsed JSON, and small functions pull one column out of the rows. Many tests measure
 * a change: they note a count, act, and compare the count again, because the demo data already
 * fills the folders. Reading also changes state here, since listing an inbox marks its mails as
 * received and opening a detail marks the mail as read.
 */
#include "HttpClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/MailEndpoints.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

namespace MailEndpoints = devserver::MailEndpoints;

using Fields = QList<QPair<QString, QString>>;

class MailServiceTest : public testsupport::DevServerFixture {
protected:
    HttpClient client;

    // The values are percent-encoded before they go into the query, because QUrlQuery leaves
    // characters such as "+" as they are and a form decoder reads that as a blank. This also
    // carries the JSON text of fields like fileCodeArr through unharmed.
    static QString form(const Fields &fields)
    {
        QUrlQuery q;
        for (const auto &f : fields)
            q.addQueryItem(f.first, QString::fromUtf8(QUrl::toPercentEncoding(f.second)));
        return q.toString(QUrl::FullyEncoded);
    }
    // The path after the office base address ("/velt_oa/").
    static QString appPath(const char *path) { return QString::fromLatin1(path).mid(int(qstrlen("/velt_oa/"))); }
    // A body that is not a JSON object comes back as an empty object, so callers can test
    // isEmpty() for "nothing found". The status must be 200 even then.
    QJsonObject get(const char *path, const Fields &fields)
    {
        const HttpResult r = client.get(server().url(MailEndpoints::kRole, appPath(path) + "?" + form(fields)));
        EXPECT_EQ(r.status, 200) << path;
        return QJsonDocument::fromJson(r.body).object();
    }
    QJsonObject post(const char *path, const Fields &fields)
    {
        const HttpResult r = client.post(server().url(MailEndpoints::kRole, appPath(path)), form(fields).toUtf8());
        EXPECT_EQ(r.status, 200) << path;
        return QJsonDocument::fromJson(r.body).object();
    }
    // Gets one page of a folder. The folder is chosen by the filter fields, which are added to the
    // user and page fields. Page numbers start at 1.
    QJsonArray page(const QString &user, const Fields &filter, int number = 1, int size = 10)
    {
        Fields f{{"userCode", user}, {"pageSize", QString::number(size)}, {"pageNumber", QString::number(number)}};
        f.append(filter);
        return get(MailEndpoints::kList, f).value("rows").toArray();
    }
    // A single page of 1000 stands for the whole folder; a folder with more mails would be cut
    // there.
    QJsonArray all(const QString &user, const Fields &filter) { return page(user, filter, 1, 1000); }
    // A missing count gives -1, so it cannot be taken for zero unread mails.
    int unread(const QString &user) { return get(MailEndpoints::kUnread, {{"userCode", user}}).value("unreadNum").toInt(-1); }
    // Builds the JSON text the state endpoint takes in fileCodeArr: an array with the fileCode and
    // fileType of each row. Both are needed to name a mail.
    static QString refs(const QJsonArray &rows)
    {
        QJsonArray out;
        for (const auto &r : rows)
            out.append(QJsonObject{{"fileCode", r.toObject()["fileCode"]}, {"fileType", r.toObject()["fileType"]}});
        return QString::fromUtf8(QJsonDocument(out).toJson());
    }
    // Keeps the order of the rows, so it serves for order checks as well as for lookups.
    static QStringList codes(const QJsonArray &rows)
    {
        QStringList out;
        for (const auto &r : rows)
            out << r.toObject()["fileCode"].toString();
        return out;
    }
};

// Folders are not named in a request but described by fields: the type "R" or "S" for inbox and
// sent, a mark for collected mails, and a deletion state for the trash. The last two are not tied
// to one type.
const Fields kInbox{{"fileType", "R"}};
const Fields kSent{{"fileType", "S"}};
const Fields kCollected{{"fileType", ""}, {"iscollection", "1"}};
const Fields kTrash{{"isdeleted", "1"}};

TEST_F(MailServiceTest, DemoFoldersPageNewestFirstAndEveryFolderHasMail)
{
    const QJsonArray inbox = all("U0004", kInbox);
    // More than 25 mails are needed so that a third page of ten has something on it.
    ASSERT_GT(inbox.size(), 25);
    for (qsizetype i = 1; i < inbox.size(); ++i)
        EXPECT_GE(inbox[i - 1].toObject()["createTime"].toDouble(), inbox[i].toObject()["createTime"].toDouble());
    QSet<QString> categories;
    int withAttachments = 0;
    for (const auto &r : inbox) {
        EXPECT_EQ(r.toObject()["fileType"].toString(), "R");
        EXPECT_EQ(r.toObject()["isdeleted"].toString(), "0");
        categories.insert(r.toObject()["categoryName"].toString());
        // The comparison counts as 0 or 1, so this counts mails that have attachments, not the
        // attachments.
        withAttachments += r.toObject()["attachmentCount"].toInt() > 0;
    }
    EXPECT_GE(categories.size(), 3);
    EXPECT_GE(withAttachments, 3);

    // Pages of ten follow the whole list; past the end an empty page.
    QStringList paged;
    for (int n = 1; n <= 3; ++n)
        paged << codes(page("U0004", kInbox, n));
    // With 28 mails, for example, pages 1 to 3 give 10, 10 and 8 codes, and mid(0, 30) gives the
    // same 28. Page 4 must then be empty, so the demo inbox may hold 30 mails at most.
    EXPECT_EQ(paged, codes(inbox).mid(0, 30));
    EXPECT_TRUE(page("U0004", kInbox, 4).isEmpty());

    EXPECT_FALSE(all("U0004", kSent).isEmpty());
    EXPECT_FALSE(all("U0004", kCollected).isEmpty());
    EXPECT_FALSE(all("U0004", kTrash).isEmpty());
    EXPECT_FALSE(all("U0005", kInbox).isEmpty());
    EXPECT_GT(unread("U0004"), 0);
    // An unknown user gets a count of 0 and an empty inbox, not an error.
    EXPECT_EQ(unread("nobody"), 0);
    EXPECT_TRUE(all("nobody", kInbox).isEmpty());
}

TEST_F(MailServiceTest, DetailMarksReadAndCarriesAttachmentsAsJsonText)
{
    // Looks for an unread mail with exactly 5 attachments; the last match in the list is taken. It
    // has to be unread, or opening it could not lower the unread count.
    const QJsonArray inbox = all("U0004", kInbox);
    QJsonObject mail;
    for (const auto &r : inbox)
        if (r.toObject()["isreaded"].toString() == "0" && r.toObject()["attachmentCount"].toInt() == 5)
            mail = r.toObject();
    ASSERT_FALSE(mail.isEmpty());
    // Taken after the inbox was listed and before the detail is opened, so the drop of one comes
    // from the detail alone.
    const int before = unread("U0004");
    const QJsonObject result =
        get(MailEndpoints::kDetail, {{"userCode", "U0004"}, {"fileCode", mail["fileCode"].toString()}, {"fileType", "R"}})
            .value("result")
            .toObject();
    ASSERT_FALSE(result.isEmpty());
    EXPECT_FALSE(result["content"].toString().isEmpty());
    EXPECT_TRUE(result["receiverNames"].toString().contains("张老师"));
    // attachmentArr is a string that holds JSON, not a nested array, so it is parsed a second
    // time.
    ASSERT_TRUE(result["attachmentArr"].isString());
    const QJsonArray attachments = QJsonDocument::fromJson(result["attachmentArr"].toString().toUtf8()).array();
    ASSERT_EQ(attachments.size(), 5);
    EXPECT_EQ(unread("U0004"), before - 1);

    // Every attachment is served under the office role's path the mail names.
    for (const auto &a : attachments) {
        const QString path = a.toObject()["relativePath"].toString();
        SCOPED_TRACE(path.toStdString());
        const HttpResult r = client.get(server().url(MailEndpoints::kRole, path));
        EXPECT_EQ(r.status, 200);
        EXPECT_FALSE(r.body.isEmpty());
    }
    // An unknown mail is answered with status 200 and an empty object.
    EXPECT_TRUE(get(MailEndpoints::kDetail, {{"userCode", "U0004"}, {"fileCode", "NOPE"}, {"fileType", "R"}}).isEmpty());
}

TEST_F(MailServiceTest, StateChangesMoveMailsBetweenFolders)
{
    const QJsonArray first = page("U0004", kInbox);
    ASSERT_GE(first.size(), 2);
    const QJsonArray two{first[0], first[1]};
    ASSERT_EQ(two.size(), 2);
    // The trash already holds demo mails, so the later checks compare against this count.
    const int trashBefore = int(all("U0004", kTrash).size());
    // One change to both mails, then the folder to look in and whether both must be listed there.
    struct Step {
        const char *name;
        Fields change;
        Fields folder;
        bool listed;
    };
    // The steps build on each other and keep their order. The fourth sends the same trash change
    // again, which must be accepted, and then looks in the inbox instead of the trash.
    const Step steps[] = {
        {"collect", {{"iscollection", "1"}}, kCollected, true},
        {"cancel the collection", {{"iscollection", "0"}}, kCollected, false},
        {"to the trash", {{"isdeleted", "1"}}, kTrash, true},
        {"not in the inbox while in the trash", {{"isdeleted", "1"}}, kInbox, false},
        {"restore", {{"isdeleted", "0"}}, kInbox, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        Fields f{{"fileCodeArr", refs(two)}, {"userCode", "U0004"}};
        f.append(s.change);
        EXPECT_EQ(post(MailEndpoints::kState, f).value("result").toInt(), 1);
        const QStringList listed = codes(all("U0004", s.folder));
        for (const auto &m : two)
            EXPECT_EQ(listed.contains(m.toObject()["fileCode"].toString()), s.listed);
    }
    // Deleted for good: in no folder.
    post(MailEndpoints::kState, {{"fileCodeArr", refs(two)}, {"userCode", "U0004"}, {"isdeleted", "1"}});
    EXPECT_EQ(all("U0004", kTrash).size(), trashBefore + 2);
    // The values of isdeleted are 0 for restore, 1 for the trash and 2 for removal from the trash
    // as well. The mails are put into the trash first, so the count goes up by 2 and then back.
    post(MailEndpoints::kState, {{"fileCodeArr", refs(two)}, {"userCode", "U0004"}, {"isdeleted", "2"}});
    EXPECT_EQ(all("U0004", kTrash).size(), trashBefore);
    for (const Fields &folder : {kInbox, kCollected, kSent})
        EXPECT_FALSE(codes(all("U0004", folder)).contains(two[0].toObject()["fileCode"].toString()));

    // Refused: a list that does not parse, no user, no change or two changes.
    const Fields refused[] = {
        {{"fileCodeArr", "[{"}, {"userCode", "U0004"}, {"isdeleted", "1"}},
        {{"fileCodeArr", refs(two)}, {"isdeleted", "1"}},
        {{"fileCodeArr", refs(two)}, {"userCode", "U0004"}},
        {{"fileCodeArr", refs(two)}, {"userCode", "U0004"}, {"isdeleted", "1"}, {"iscollection", "1"}},
    };
    // The default of -1 makes a reply without "result" fail, where a plain toInt() would give 0
    // and pass as a refusal.
    for (const Fields &f : refused)
        EXPECT_EQ(post(MailEndpoints::kState, f).value("result").toInt(-1), 0);
}

TEST_F(MailServiceTest, SendDeliversAnUnreadMailToEachReceiverAndASentMail)
{
    const int unreadBefore = unread("U0005");
    const qsizetype sentBefore = all("U0004", kSent).size();
    // The code is that of a member although the type "1" belongs to sections in the receiver tree
    // below; the mail must reach the member all the same.
    const QString receivers = R"([{"code": "U0005", "type": "1"}])";
    EXPECT_EQ(post(MailEndpoints::kSend, {{"fileTitle", "演练通知"}, {"categoryCode", "C01"}, {"fileContent", "周五演练"},
                           {"senderCode", "U0004"}, {"receiverCodeArr", receivers}})
                  .value("result")
                  .toInt(),
              1);
    EXPECT_EQ(unread("U0005"), unreadBefore + 1);
    // Lists are sorted newest first, so the mail just sent is row 0.
    const QJsonObject received = page("U0005", kInbox)[0].toObject();
    EXPECT_EQ(received["fileTitle"].toString(), "演练通知");
    // Only the codes U0004 and C01 were sent; the names of the sender and the category are filled
    // in by the server.
    EXPECT_EQ(received["senderName"].toString(), "张老师");
    EXPECT_EQ(received["categoryName"].toString(), "通知");
    EXPECT_EQ(received["isreaded"].toString(), "0");
    EXPECT_EQ(all("U0004", kSent).size(), sentBefore + 1);

    // A receiver list that does not parse refuses the whole mail.
    EXPECT_EQ(post(MailEndpoints::kSend, {{"fileTitle", "x"}, {"senderCode", "U0004"}, {"receiverCodeArr", "not json"}})
                  .value("result")
                  .toInt(-1),
              0);
    const QJsonArray categories = get(MailEndpoints::kCategories, {}).value("result").toArray();
    ASSERT_GE(categories.size(), 3);
    EXPECT_TRUE(categories[0].toObject().contains("categoryCode"));
    EXPECT_TRUE(categories[0].toObject().contains("categoryName"));
}

// One column of the rows as strings, in row order; a missing key gives an empty string.
QStringList field(const QJsonArray &rows, const char *key)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.toObject()[QLatin1String(key)].toString();
    return out;
}

// Drops duplicates and order, to check that a column has one value throughout or that no entry
// repeats.
QSet<QString> distinct(const QStringList &list) { return QSet<QString>(list.begin(), list.end()); }

TEST_F(MailServiceTest, TreeGivesSectionsThenTheirOrganisationsAndMembers)
{
    const Fields who{{"userCode", "U0004"}, {"orgCode", "ORG0111"}, {"roleCode", "R02"}};
    // Asks for the children of one node; an empty code and type ask for the top level.
    auto nodes = [&](const QString &code, const QString &type) {
        Fields f = who;
        f.append({{"nodeCode", code}, {"type", type}});
        return get(MailEndpoints::kTree, f).value("result").toArray();
    };
    const QJsonArray top = nodes("", "");
    ASSERT_FALSE(top.isEmpty());
    EXPECT_TRUE(field(top, "code").contains("ORG0111"));
    EXPECT_EQ(distinct(field(top, "type")), QSet<QString>{"1"});
    for (const auto &n : top)
        for (const char *key : {"code", "name", "parentCode", "type"})
            EXPECT_TRUE(n.toObject().contains(QLatin1String(key))) << key;

    const QJsonArray grade = nodes("ORG0111", "1");
    EXPECT_GT(grade.size(), 10) << "one section holds more than a page of members";
    EXPECT_TRUE(field(grade, "code").contains("U0004"));
    EXPECT_TRUE(field(grade, "code").contains("U0005"));
    EXPECT_EQ(distinct(field(grade, "parentCode")),
              QSet<QString>{"ORG0111"});
    // In the tree the type "1" marks an organisation that can be opened further, and "2" marks a
    // member.
    EXPECT_EQ(grade[0].toObject()["type"].toString(), "2");

    const QJsonArray school = nodes("ORG011", "1");
    // Sub-organisations come before other entries, so the first two rows of ORG011 are its
    // sections, in this order.
    EXPECT_EQ(field(school, "code").mid(0, 2), (QStringList{"ORG0111", "ORG0112"}));
    EXPECT_EQ(field(school, "type").mid(0, 2), (QStringList{"1", "1"}));
    EXPECT_TRUE(nodes("NOPE", "1").isEmpty());
    EXPECT_TRUE(get(MailEndpoints::kTree, {{"nodeCode", ""}, {"type", ""}}).value("result").toArray().isEmpty()) << "no user";
}

TEST_F(MailServiceTest, SendExpandsSectionsAndDeliversToEachMemberOnce)
{
    // The size of one section is the lower bound for the receivers counted at the end.
    const int grade = int(get(MailEndpoints::kTree, {{"userCode", "U0004"}, {"nodeCode", "ORG0111"}, {"type", "1"}})
                              .value("result")
                              .toArray()
                              .size());
    const int school = unread("U0101");
    const int member02 = unread("U0005");
    // U0005 is covered three times: through ORG011, which contains ORG0111, through ORG0111
    // itself, and by name. The mail must still arrive once.
    const QString receivers = R"([{"code": "ORG011", "type": "1"}, {"code": "ORG0111", "type": "1"},
                                  {"code": "U0005", "type": "2"}])";
    ASSERT_EQ(post(MailEndpoints::kSend, {{"fileTitle", "全校通知"}, {"categoryCode", "C01"}, {"fileContent", "x"},
                           {"senderCode", "U0004"}, {"receiverCodeArr", receivers}})
                  .value("result")
                  .toInt(),
              1);
    EXPECT_EQ(unread("U0005"), member02 + 1) << "a member named twice gets one mail";
    EXPECT_EQ(unread("U0101"), school + 1) << "a member of the parent organisation";
    const QString code = all("U0004", kSent)[0].toObject()["fileCode"].toString();
    // The receivers are read back through the feedback of the sent mail, with empty filters and a
    // page size of 1000 to get all of them at once.
    const QJsonArray fb = get(MailEndpoints::kFeedback, {{"userCode", "U0004"}, {"fileCode", code}, {"isreaded", ""},
                                          {"isreceived", ""}, {"pageSize", "1000"}, {"pageNumber", "1"}})
                              .value("rows")
                              .toArray();
    const QStringList codes = field(fb, "receiverCode");
    // Equal sizes mean that no receiver is listed twice.
    EXPECT_EQ(codes.size(), distinct(codes).size());
    EXPECT_GT(codes.size(), grade) << "the school's own member and its second section too";
}

TEST_F(MailServiceTest, FeedbackFollowsTheReceiversListAndDetailAndFilters)
{
    ASSERT_EQ(post(MailEndpoints::kSend, {{"fileTitle", "回执"}, {"categoryCode", "C01"}, {"fileContent", "x"},
                           {"senderCode", "U0004"},
                           {"receiverCodeArr", R"([{"code": "U0005", "type": "2"}, {"code": "U0101", "type": "2"}])"}})
                  .value("result")
                  .toInt(),
              1);
    const QString code = all("U0004", kSent)[0].toObject()["fileCode"].toString();
    // An empty filter string means no restriction, while "1" and "0" select by state. The user
    // defaults to the sender, because others get no rows.
    auto feedback = [&](const QString &readed, const QString &received, int number = 1, int size = 10,
                        const QString &user = "U0004") {
        return get(MailEndpoints::kFeedback, {{"userCode", user}, {"pageSize", QString::number(size)},
                               {"pageNumber", QString::number(number)}, {"fileCode", code},
                               {"isreaded", readed}, {"isreceived", received}})
            .value("rows")
            .toArray();
    };
    QJsonArray rows = feedback("", "");
    // The receivers keep the order in which they were named when sending.
    ASSERT_EQ(field(rows, "receiverCode"), (QStringList{"U0005", "U0101"}));
    EXPECT_EQ(field(rows, "receiverName"), (QStringList{"王老师", "李校长"}));
    EXPECT_EQ(field(rows, "isreceived"), (QStringList{"0", "0"}));
    EXPECT_EQ(field(rows, "isreaded"), (QStringList{"0", "0"}));

    // The list call is made for its effect: it marks the mail as received for U0005 but not as
    // read, so the filter for read mails must still be empty afterwards.
    page("U0005", kInbox); // member02's inbox lists it
    EXPECT_EQ(field(feedback("", "1"), "receiverCode"), QStringList{"U0005"});
    EXPECT_EQ(field(feedback("", "0"), "receiverCode"), QStringList{"U0101"});
    EXPECT_TRUE(feedback("1", "").isEmpty());
    get(MailEndpoints::kDetail, {{"userCode", "U0005"}, {"fileCode", code}, {"fileType", "R"}});
    // Opening the detail set the second mark, so U0005 now matches both filters, and U0101, who
    // did nothing, is the only one left unread.
    EXPECT_EQ(field(feedback("1", "1"), "receiverCode"), QStringList{"U0005"});
    EXPECT_EQ(field(feedback("0", ""), "receiverCode"), QStringList{"U0101"});

    // With a page size of 1 and two receivers, page 2 holds the second and page 3 is empty.
    EXPECT_EQ(field(feedback("", "", 2, 1), "receiverCode"), QStringList{"U0101"});
    EXPECT_TRUE(feedback("", "", 3, 1).isEmpty()) << "past the end";
    EXPECT_TRUE(feedback("", "", 1, 10, "U0005").isEmpty()) << "only the sender sees it";
}

TEST_F(MailServiceTest, DemoSentMailOfMember01HasMoreThanAPageOfReceiversSomeReading)
{
    const QJsonArray sent = all("U0004", kSent);
    // Finds the sent mail with the most receivers instead of relying on a fixed code; on a tie the
    // first one found stays.
    int best = 0;
    QString code;
    for (const auto &m : sent) {
        const QString c = m.toObject()["fileCode"].toString();
        const int n = int(get(MailEndpoints::kFeedback, {{"userCode", "U0004"}, {"fileCode", c}, {"pageSize", "1000"},
                                          {"pageNumber", "1"}, {"isreaded", ""}, {"isreceived", ""}})
                              .value("rows")
                              .toArray()
                              .size());
        if (n > best)
            best = n, code = c;
    }
    // More than 10 receivers means that the feedback of this mail runs past one page of the
    // default size used above.
    ASSERT_GT(best, 10);
    // The two filters must both find somebody: one receiver who has read the mail and one whom it
    // has not reached yet, so the demo data shows mixed states.
    const Fields read{{"userCode", "U0004"}, {"fileCode", code}, {"pageSize", "1000"}, {"pageNumber", "1"},
                      {"isreaded", "1"}, {"isreceived", ""}};
    const Fields missing{{"userCode", "U0004"}, {"fileCode", code}, {"pageSize", "1000"}, {"pageNumber", "1"},
                         {"isreaded", ""}, {"isreceived", "0"}};
    EXPECT_FALSE(get(MailEndpoints::kFeedback, read).value("rows").toArray().isEmpty());
    EXPECT_FALSE(get(MailEndpoints::kFeedback, missing).value("rows").toArray().isEmpty());
}

} // namespace
