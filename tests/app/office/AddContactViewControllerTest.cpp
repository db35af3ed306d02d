/*
 * Drives the mail recipient picker by taps and checks both what it asks the server and what it
 * hands to its delegate. The picker is pushed on the inbox's stack and loads the top nodes, which
 * become table sections; opening a section asks the same endpoint again, this time with a
 * nodeCode, for its members. Confirming passes the marked nodes to the recorder, sections before
 * members, and pops the picker. The login in the user defaults has to be in place before the
 * picker opens, because its codes go into the query. Sections are found by code, so the tests do
 * not rely on the order of the nodes.
 */
#include "MailTest.h"

#include "office/mail/AddContactViewController.h"
#include "office/mail/ContactUserCell.h"
#include "office/mail/OrganizationCell.h"
#include "account/LoginViewController.h"
#include "model/JsonValue.h"

#include <QPushButton>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

// Keeps the codes of the latest hand-over only, while the call count runs on. That count is what
// tells "never called" from "called with an empty list", as both leave the codes empty.
class Recorder : public AddContactViewControllerDelegate {
public:
    void getContacts(const QList<std::shared_ptr<GroupModel>> &contacts) override
    {
        ++calls;
        codes.clear();
        for (const auto &c : contacts)
            codes << JsonValue::text(c->code());
    }
    int calls = 0;
    QStringList codes;
};

class RecipientTreeTest : public MailTest {
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        // Three of these values, userCode, orgCode and roleCode, come back in the tree query that
        // the first test compares in full; userName is not sent.
        auto &d = platform::UserDefaults::standardUserDefaults();
        d.setObject(QVariantMap{{"userCode", "U0004"}, {"userName", "member01"}, {"orgCode", "ORG0111"},
                                {"roleCode", "R02"}},
                    QStringLiteral("OAUserDic"));
        d.synchronize();
    }

    // Opens the picker from the inbox's stack and waits for the top nodes (or the failure).
    AddContactViewController *openPicker()
    {
        // A test that opens several pickers in a loop reuses the one inbox and its stack.
        if (!inbox)
            openOffice();
        picker = new AddContactViewController;
        picker->setAddcontactDelegate(&recorder);
        inboxNav()->pushViewController(picker, false);
        ScreenDriver::settle();
        // The request counted at every turn (counted once before the wait, a request not yet
        // made kept every opening waiting out the whole limit).
        waitFor([&] { return !ScreenDriver::overlayTexts().contains("正在加载") && !mailRequests(ep::kTree).isEmpty(); });
        ScreenDriver::settle();
        return picker;
    }
    // Gives the first section with this code, or -1 while there is none, so tests can wait on ">=
    // 0" until the top nodes are in.
    int sectionOf(const QString &code) const
    {
        const auto headers = picker->headerModelArr();
        for (int s = 0; s < headers.size(); ++s)
            if (JsonValue::text(headers[s]->code()) == code)
                return s;
        return -1;
    }
    // Reloads before fetching, so the header reflects the present state. Call it anew for each use
    // instead of keeping the pointer across a reload.
    OrganizationCell *header(int s)
    {
        picker->contactTableView()->reloadData();
        ScreenDriver::settle();
        return qobject_cast<OrganizationCell *>(picker->contactTableView()->headerViewForSection(s));
    }
    void markSection(int s)
    {
        ScreenDriver::tap(header(s)->selectHeader());
        ScreenDriver::settle();
    }
    // The arrow is a toggle: the same call closes a section that is already open.
    void openSection(int s)
    {
        ScreenDriver::tap(header(s)->arrowImageBtn());
        ScreenDriver::settle();
    }
    bool waitForMembers(int s)
    {
        // value(s) yields an empty list for an index out of range, so this may be polled before
        // the section has an entry.
        return waitFor([&] { return !picker->cellModelArr().value(s).isEmpty(); });
    }
    void confirm()
    {
        ScreenDriver::tap(picker->navigationItem()->rightBarButtonItem()->button());
        ScreenDriver::settle();
    }
    // Top nodes and members share one endpoint, and only the member requests carry a nodeCode. The
    // list covers the whole test in log order, so last() is the newest request.
    QList<QVariantMap> memberRequests()
    {
        QList<QVariantMap> out;
        for (const auto &r : mailRequests(ep::kTree))
            if (!r.query.value("nodeCode").toString().isEmpty())
                out << r.query;
        return out;
    }

    Recorder recorder;
    // Points to the picker opened last. Confirming pops it, so read what is needed from it before
    // confirm().
    AddContactViewController *picker = nullptr;
};

TEST_F(RecipientTreeTest, OpensWithTheTopNodesAskedWithTheStoredLogin)
{
    openPicker();
    EXPECT_EQ(picker->title(), "添加联系人");
    ASSERT_TRUE(waitForMailRequests(ep::kTree));
    const auto first = mailRequests(ep::kTree).first();
    EXPECT_EQ(first.path, "/velt_oa//userManager/getOrgUserListToInterface");
    // The whole map is compared: nodeCode and type must be present even though they are empty for
    // the top nodes.
    EXPECT_EQ(first.query, (QVariantMap{{"userCode", "U0004"}, {"orgCode", "ORG0111"}, {"roleCode", "R02"},
                                        {"nodeCode", ""}, {"type", ""}}));
    // The request is logged before its reply has been turned into sections, hence a second wait.
    ASSERT_TRUE(waitFor([&] { return !picker->headerModelArr().isEmpty(); }));
    EXPECT_EQ(picker->isShowList().size(), picker->headerModelArr().size()) << "one open-or-closed entry per top node";
    EXPECT_EQ(picker->isSelectHeader().size(), picker->headerModelArr().size());
    const int s = sectionOf("ORG0111");
    ASSERT_GE(s, 0);
    EXPECT_EQ(header(s)->nameLabel()->text(), "初一年级组");
    EXPECT_EQ(picker->numberOfRowsInSection(picker->contactTableView(), s), 0) << "closed";
}

TEST_F(RecipientTreeTest, AMarkedClosedSectionIsHandedOverAloneWithoutAMemberRequest)
{
    openPicker();
    ASSERT_TRUE(waitFor([&] { return sectionOf("ORG0111") >= 0; }));
    const int s = sectionOf("ORG0111");
    markSection(s);
    // Marks are the texts "YES" and "NO", not booleans.
    EXPECT_EQ(picker->headerMark(s), "YES");
    confirm();
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.codes, QStringList{"ORG0111"});
    // The section's own code stands for everyone in it, so there is no need to fetch the members.
    EXPECT_TRUE(memberRequests().isEmpty());
    EXPECT_EQ(topScreen(), inbox) << "confirm pops the picker";
}

TEST_F(RecipientTreeTest, MembersArriveWithTheSectionsMarkAndUnmarkingOneUnmarksTheSection)
{
    struct Case {
        const char *name;
        bool unmarkOne;
    };
    // Both cases mark the section while it is closed and open it afterwards, so the members arrive
    // late and have to take over the mark. With n members, the first case hands over one code, the
    // section's; the second hands over n - 1 member codes, because unmarking row 1 also takes the
    // mark off the section.
    for (const Case c : {Case{"section kept", false}, Case{"one member unmarked", true}}) {
        SCOPED_TRACE(c.name);
        // Resets the counters in place. The recorder's address stays the same, so the delegate
        // pointer set in openPicker() remains good.
        recorder = Recorder();
        openPicker();
        ASSERT_TRUE(waitFor([&] { return sectionOf("ORG0111") >= 0; }));
        const int s = sectionOf("ORG0111");
        markSection(s);
        openSection(s);
        ASSERT_TRUE(waitForMembers(s));
        ScreenDriver::settle();
        // On the second pass the log still holds the first pass's member request, so the newest
        // one is taken.
        const auto asked = memberRequests().last();
        EXPECT_EQ(asked.value("nodeCode"), "ORG0111");
        EXPECT_EQ(asked.value("type"), "1");
        EXPECT_EQ(asked.value("orgCode"), "ORG0111");
        const int members = int(picker->cellModelArr()[s].size());
        // Makes sure that row 1 exists and that the loop over the marks really checks something.
        ASSERT_GT(members, 10);
        EXPECT_EQ(picker->numberOfRowsInSection(picker->contactTableView(), s), members);
        for (int r = 0; r < members; ++r)
            EXPECT_EQ(picker->cellMark(s, r), "YES") << r;
        if (c.unmarkOne) {
            ScreenDriver::tapRow(picker->contactTableView(), {s, 1});
            ScreenDriver::settle();
            EXPECT_EQ(picker->cellMark(s, 1), "NO");
            EXPECT_EQ(picker->headerMark(s), "NO");
        }
        // Worked out before confirm(), because the member list is read from the picker, which
        // confirming pops.
        const QStringList expected = [&] {
            if (!c.unmarkOne)
                return QStringList{"ORG0111"};
            QStringList out;
            const auto list = picker->cellModelArr()[s];
            for (int r = 0; r < members; ++r)
                if (r != 1)
                    out << JsonValue::text(list[r]->code());
            return out;
        }();
        confirm();
        EXPECT_EQ(recorder.codes, expected);
        EXPECT_EQ(topScreen(), inbox);
    }
}

TEST_F(RecipientTreeTest, MarkingMembersOneByOneLeavesTheSectionUnmarkedAndSectionsAreIndependent)
{
    openPicker();
    ASSERT_TRUE(waitFor([&] { return sectionOf("ORG0111") >= 0 && sectionOf("ORG0112") >= 0; }));
    const int s = sectionOf("ORG0111");
    const int other = sectionOf("ORG0112");
    openSection(s);
    ASSERT_TRUE(waitForMembers(s));
    ScreenDriver::settle();
    const int members = int(picker->cellModelArr()[s].size());
    // Marking every member singly is not the same as marking the section: the header must still
    // read "NO" afterwards, and the members go out one by one.
    for (int r = 0; r < members; ++r) {
        // The row is scrolled into view first, since the list may be longer than the screen and
        // the tap needs a visible row.
        picker->contactTableView()->scrollToRowAtIndexPath({s, r});
        ScreenDriver::settle();
        ScreenDriver::tapRow(picker->contactTableView(), {s, r});
        ScreenDriver::settle();
    }
    EXPECT_EQ(picker->headerMark(s), "NO");
    markSection(other);
    confirm();
    // One code for each member of the first section, plus a single code for the other section,
    // which was marked without being opened.
    ASSERT_EQ(recorder.codes.size(), members + 1);
    // The other section was marked last and still comes first, so the order is by kind and not by
    // the time of marking.
    EXPECT_EQ(recorder.codes.first(), "ORG0112") << "sections first";
    EXPECT_TRUE(recorder.codes.contains("U0005"));
}

TEST_F(RecipientTreeTest, FailuresShowTheirToastAndConfirmingClosesWithoutAResult)
{
    struct Case {
        const char *name;
        Reply reply;
        const char *toast;
    };
    // A dropped connection and a 500 count as failed loads. Replies that arrive but hold no usable
    // node count as "no contacts": in "nodes not objects", for example, both 1 and "x" are skipped
    // and nothing is left.
    const Case cases[] = {
        {"server down", Reply::drop(), "加载失败"},
        {"server error", Reply::json(QVariantMap{}, 500), "加载失败"},
        {"no nodes", Reply::json(QVariantMap{{"result", QVariantList{}}}), "没有联系人"},
        {"result a text", Reply::json(QVariantMap{{"result", "ORG01"}}), "没有联系人"},
        {"nodes not objects", Reply::json(QVariantMap{{"result", QVariantList{1, "x"}}}), "没有联系人"},
        {"a list at the top", Reply::json(QVariantList{QVariantMap{{"code", "X"}}}), "没有联系人"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the picker opens, because opening it is what sends the request.
        server().setReply("oa", "GET", ep::kTree, c.reply);
        recorder = Recorder();
        openPicker();
        ASSERT_TRUE(waitFor([&] { return toasts().contains(QString::fromUtf8(c.toast)); }));
        EXPECT_TRUE(picker->headerModelArr().isEmpty());
        confirm();
        // With no nodes, confirming only pops the picker; the delegate is not called, not even
        // with an empty list.
        EXPECT_EQ(recorder.calls, 0);
        EXPECT_EQ(topScreen(), inbox);
        // Several cases expect the same text, so a toast left over would satisfy the next case's
        // wait.
        passToasts();
    }
}

TEST_F(RecipientTreeTest, AFailedMemberLoadLeavesTheSectionOpenAndEmptyAndReopeningAsksAgain)
{
    openPicker();
    ASSERT_TRUE(waitFor([&] { return sectionOf("ORG0111") >= 0; }));
    const int s = sectionOf("ORG0111");
    // The override covers the whole endpoint, so it may only be set once the top nodes are in; any
    // earlier and the sections themselves would be missing.
    server().setReply("oa", "GET", ep::kTree, Reply::json(QVariantMap{}, 500));
    openSection(s);
    ASSERT_TRUE(waitFor([&] { return memberRequests().size() == 1; }));
    // The request has only been logged so far; this leaves time for the failed reply to be handled
    // before the section is checked.
    testsupport::settle(100);
    EXPECT_TRUE(picker->isShowList()[s]);
    EXPECT_EQ(picker->numberOfRowsInSection(picker->contactTableView(), s), 0);
    server().clearOverrides();
    openSection(s); // closes
    openSection(s); // opens and asks again
    ASSERT_TRUE(waitForMembers(s));
    // One request failed and one succeeded; the closing tap between them sent nothing.
    EXPECT_EQ(memberRequests().size(), 2);
}

TEST_F(RecipientTreeTest, WithoutALoginTheLoginScreenComesAndNothingIsSent)
{
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("OAUserDic"));
    openOffice();
    // Pushed by hand, because openPicker() would wait out its whole limit for a tree request that
    // must never come.
    picker = new AddContactViewController;
    inboxNav()->pushViewController(picker, false);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<LoginViewController *>(ScreenDriver::visibleScreen()) != nullptr; }));
    testsupport::settle(100);
    EXPECT_TRUE(mailRequests(ep::kTree).isEmpty());
}

} // namespace
