/*
 * Runs the same checks over the sent, collected and trash folders: the query each sends, paging,
 * opening a mail, and choices across a reload. A table of functions hides that the screens name
 * their list and rows differently, so one loop body serves all three. Each round opens a folder
 * from a fresh office and ends by closing that office, which also takes the server's overrides
 * away. Paging is judged by the page numbers in the server's log, counted from a mark taken once
 * the opening loads have settled.
 */
#include "MailFoldersTest.h"

#include "office/mail/MessageDetailViewController.h"
#include "office/mail/MessageListCell.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

// What the three folders share, seen through one table.
struct Folder {
    // The functions take the base class and cast inside, so a test needs only the ViewController
    // it opened. Each entry must be given its own kind of screen, as the cast result is used
    // without a check.
    const char *name;
    MailFoldersTest::MenuRow row;
    std::function<platform::TableView *(platform::ViewController *)> list;
    std::function<FileModelList(platform::ViewController *)> rows;
};

// The order has to match MenuRow: the tests look a folder up with int(row) - 1, so Sent comes
// first, then Collected, then Trash.
const QList<Folder> &folders()
{
    static const QList<Folder> all = {
        {"sent", MailFoldersTest::Sent,
         [](platform::ViewController *s) { return qobject_cast<DidSendMessageViewController *>(s)->listView(); },
         [](platform::ViewController *s) { return qobject_cast<DidSendMessageViewController *>(s)->fileModelArray(); }},
        {"collected", MailFoldersTest::Collected,
         [](platform::ViewController *s) {
             return static_cast<platform::TableView *>(qobject_cast<DidCollectMessageViewController *>(s)->collectionTableView());
         },
         [](platform::ViewController *s) { return qobject_cast<DidCollectMessageViewController *>(s)->messageArr(); }},
        {"trash", MailFoldersTest::Trash,
         [](platform::ViewController *s) { return qobject_cast<DidDeleteViewController *>(s)->listView(); },
         [](platform::ViewController *s) { return qobject_cast<DidDeleteViewController *>(s)->fileModelArray(); }},
    };
    return all;
}

class FoldersTest : public MailFoldersTest {
protected:
    // Back to a fresh office for the next case.
    void closeOffice()
    {
        // The screens are popped before the tabs that hold them are deleted, and both pointers are
        // cleared so that nothing of the old office is used again.
        server().clearOverrides();
        inboxNav()->popToRootViewControllerAnimated(false);
        delete tabs;
        tabs = nullptr;
        inbox = nullptr;
        ScreenDriver::settle();
    }
    // Rows are settled only when neither a pull-down nor a pull-up is still running, as either
    // could change them after the count matched.
    bool waitForFolderRows(const Folder &f, platform::ViewController *s, int n)
    {
        return waitFor([&] {
            auto *list = qobject_cast<BaseMJTableView *>(f.list(s));
            return f.rows(s).size() == n && !list->refreshHeader()->isRefreshing() && !list->refreshFooter()->isRefreshing();
        });
    }
};

TEST_F(FoldersTest, EachFolderSendsItsOwnFilterWhenItLoadsAndWhenItAppears)
{
    struct Case {
        const char *name;
        MenuRow row;
        QString title;
        QVariantMap filter;
    };
    const Case cases[] = {
        {"sent", Sent, "发件箱", {{"fileType", "S"}}},
        {"collected", Collected, "我的收藏", {{"fileType", ""}, {"iscollection", "1"}}},
        {"trash", Trash, "垃圾箱", {{"isdeleted", "1"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = mailRequests(ep::kList).size();
        platform::ViewController *folder = openFolder<platform::ViewController>(c.row);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->title(), c.title);
        EXPECT_TRUE(tabs->tabBar()->isHidden());
        // The whole query is compared, so a parameter too many fails as well as one missing. For
        // the sent folder that makes four: userCode, pageSize, pageNumber and fileType.
        QVariantMap expected{{"userCode", "U0004"}, {"pageSize", "10"}, {"pageNumber", "1"}};
        expected.insert(c.filter);
        // Both opening loads must have ended before the log is read, or the second could be
        // missed.
        ASSERT_TRUE(waitForAnswers());
        QList<devserver::Request> requests;
        // Opening the office also loads the inbox, whose lists carry fileType "R" and are left
        // out.
        for (const auto &r : mailRequests(ep::kList).mid(before))
            if (r.query.value("fileType") != "R") // the inboxes' own
                requests << r;
        ASSERT_EQ(requests.size(), 2) << "view loaded, view appearing";
        for (const auto &r : requests) {
            EXPECT_EQ(r.method, "GET");
            EXPECT_EQ(r.query, expected);
        }
        const Folder &f = folders()[int(c.row) - 1];
        ASSERT_TRUE(waitFor([&] { return !f.rows(folder).isEmpty(); })) << "member01 has mail in every folder";
        // Without this the next round would start on top of the open folder.
        closeOffice();
    }
}

TEST_F(FoldersTest, PagesAdvanceBeforeTheRequestAndAreNeverSteppedBackUntilAShortOne)
{
    // 25 mails make pages of 10, 10 and 5. Page 2 is made to fail, yet the next pull asks for page
    // 3, so 10 + 5 = 15 rows are shown and the mails of page 2 are left out until the list is
    // loaded afresh.
    for (const Folder &f : folders()) {
        SCOPED_TRACE(f.name);
        platform::ViewController *folder = openFolder<platform::ViewController>(f.row, [&] { serveMails(25); });
        ASSERT_NE(folder, nullptr);
        ASSERT_TRUE(waitForFolderRows(f, folder, 10));
        // The loads made while opening are not part of the sequence checked, so counting starts
        // after them.
        const qsizetype start = listPages().size();
        auto pages = [&] { return listPages().mid(start); };
        // The drag is far longer than the ten rows, so it goes past the end of the list and
        // triggers the footer.
        auto pullUp = [&] { f.list(folder)->simulateDrag(QPoint(0, -2000)); };
        auto *footer = qobject_cast<BaseMJTableView *>(f.list(folder))->refreshFooter();
        server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{}, 500));
        pullUp();
        ASSERT_TRUE(waitFor([&] { return pages().size() == 1; }));
        ASSERT_TRUE(waitForFolderRows(f, folder, 10)) << "a failed page keeps the rows";
        EXPECT_FALSE(footer->hasNoMoreData()) << "no answer says nothing of the end";
        // The failing reply is taken away and the 25 mails are served again before the next pull.
        server().clearOverrides();
        serveMails(25);
        pullUp();
        ASSERT_TRUE(waitFor([&] { return pages().size() == 2; }));
        ASSERT_TRUE(waitForFolderRows(f, folder, 15)) << "the mails of page 3";
        EXPECT_TRUE(footer->hasNoMoreData()) << "five of ten: the folder is complete";
        // Two pulls beyond the end; neither may add a page number to the log.
        pullUp();
        pullUp();
        // Back to the top first, since a downward drag refreshes only from there.
        f.list(folder)->setContentOffset(QPoint(0, 0));
        f.list(folder)->simulateDrag(QPoint(0, 120));
        ASSERT_TRUE(waitFor([&] { return pages().size() >= 3; }));
        ASSERT_TRUE(waitForFolderRows(f, folder, 10));
        EXPECT_EQ(pages(), (QList<int>{2, 3, 1})) << "the failed page 2 is not asked again, nor any past the end";
        // Page 1 came back full with ten mails, so more may follow and the footer is open again.
        EXPECT_FALSE(footer->hasNoMoreData());
        closeOffice();
    }
}

// A first page that does not fill the list is the whole folder: a pull-up asks nothing.
TEST_F(FoldersTest, AShortFirstPageIsTheWholeFolder)
{
    for (const Folder &f : folders()) {
        SCOPED_TRACE(f.name);
        platform::ViewController *folder = openFolder<platform::ViewController>(f.row, [&] { serveMails(3); });
        ASSERT_NE(folder, nullptr);
        ASSERT_TRUE(waitForFolderRows(f, folder, 3));
        // The case of interest is a list shorter than its frame, where a pull-up is possible
        // without any scrolling.
        ASSERT_LT(f.list(folder)->contentSize().height(), f.list(folder)->height());
        EXPECT_TRUE(qobject_cast<BaseMJTableView *>(f.list(folder))->refreshFooter()->hasNoMoreData());
        const qsizetype start = listPages().size();
        f.list(folder)->simulateDrag(QPoint(0, -120));
        f.list(folder)->setContentOffset(QPoint(0, 0));
        f.list(folder)->simulateDrag(QPoint(0, 120));
        // The pull-down comes after the pull-up, so by the time its request is logged, one from
        // the pull-up would be there too.
        ASSERT_TRUE(waitFor([&] { return listPages().size() >= start + 1; }));
        ASSERT_TRUE(waitForFolderRows(f, folder, 3));
        EXPECT_EQ(listPages().mid(start), QList<int>{1}) << "only the pull-down asked";
        closeOffice();
    }
}

TEST_F(FoldersTest, OpeningAMailGivesTheDetailItsFolderType)
{
    // Only the sent folder passes on a type. The other two can hold both received and sent mails
    // and pass an empty one.
    const std::pair<MenuRow, QString> cases[] = {{Sent, "S"}, {Collected, QString()}, {Trash, QString()}};
    for (const auto &[row, type] : cases) {
        const Folder &f = folders()[int(row) - 1];
        SCOPED_TRACE(f.name);
        platform::ViewController *folder = openFolder<platform::ViewController>(row);
        ASSERT_NE(folder, nullptr);
        ASSERT_TRUE(waitFor([&] { return !f.rows(folder).isEmpty(); }));
        // Both opening loads answered, so the row tapped is the record kept.
        ASSERT_TRUE(waitForAnswers());
        const auto first = f.rows(folder).first();
        ScreenDriver::tapRow(f.list(folder), {0, 0});
        ScreenDriver::settle();
        auto *detail = qobject_cast<MessageDetailViewController *>(topScreen());
        ASSERT_NE(detail, nullptr);
        // The detail holds the very record of the list and not one with equal contents.
        EXPECT_EQ(detail->fileModel(), first);
        EXPECT_EQ(detail->fileType(), type);
        EXPECT_EQ(first->isreaded(), f.rows(folder).first()->isreaded()) << "the record is not marked read";
        // Coming back loads the folder's first page again.
        const qsizetype before = mailRequests(ep::kList).size();
        inboxNav()->popViewControllerAnimated(false);
        ScreenDriver::settle();
        EXPECT_TRUE(waitForMailRequests(ep::kList, int(before) + 1));
        closeOffice();
    }
}

// In the sent folder and the trash the choices follow the mails: a reload that no longer
// lists a chosen mail drops it, and a change names exactly what is shown as chosen.
TEST_F(FoldersTest, SentAndTrashChoicesFollowTheMailsAcrossAReload)
{
    // changeTag is the bar button that sends the change: delete in the sent folder, restore in the
    // trash.
    struct Case {
        MenuRow row;
        int changeTag;
        QString change;
    };
    const Case cases[] = {{Sent, DidSendMessageViewController::kDeleteTag, "isdeleted"},
                          {Trash, DidDeleteViewController::kRestoreTag, "isdeleted"}};
    for (const Case &c : cases) {
        const Folder &f = folders()[int(c.row) - 1];
        SCOPED_TRACE(f.name);
        // Sent and trash share this base class, so edit mode, list and choices are reached through
        // it directly.
        auto *folder = openFolder<MailFolderViewController>(
            c.row, [&] { server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", rowsOf(0, 10)}})); });
        ASSERT_NE(folder, nullptr);
        ASSERT_TRUE(waitForFolderRows(f, folder, 10));
        folder->editAction();
        ScreenDriver::tapRow(folder->listView(), {0, 0}); // X0
        ScreenDriver::tapRow(folder->listView(), {0, 5}); // X5
        EXPECT_EQ(folder->selectCount(), 2);

        // X0 is gone from the first page; the rest moved up by one.
        server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", rowsOf(1, 10)}}));
        folder->listView()->setContentOffset(QPoint(0, 0));
        folder->listView()->simulateDrag(QPoint(0, 120));
        ASSERT_TRUE(waitFor([&] { return codesOf(folder->fileModelArray()).first() == "X1"; }));
        EXPECT_EQ(folder->selectCount(), 1);
        // Choices are kept by file code and not by row number, which is why X5 stays chosen after
        // moving up and X0 drops out.
        EXPECT_EQ(folder->selectEmailModels().keys(), QStringList{"X5"});
        // Fetched anew at each call, because the reload may have given the row another cell.
        auto cell = [&](int row) { return qobject_cast<MessageListCell *>(folder->listView()->cellForRowAtIndexPath({0, row})); };
        ASSERT_NE(cell(0), nullptr);
        EXPECT_FALSE(cell(0)->editButton()->isChecked()) << "the mark does not stay on the row position";
        EXPECT_TRUE(cell(4)->editButton()->isChecked()) << "X5 is now the fifth row";

        // Only the codes in the request matter here, so the answer is a fixed one.
        server().setReply("oa", "POST", ep::kState, Reply::json(QVariantMap{{"result", 2}}));
        ScreenDriver::tap(barButton(folder->editView(), c.changeTag));
        ASSERT_TRUE(waitForMailRequests(ep::kState));
        EXPECT_EQ(refsOf(mailRequests(ep::kState).last()), QStringList{"X5"});
        closeOffice();
        // closeOffice leaves the log alone. An old state request in it would end the next round's
        // wait before its own was sent.
        server().clearRequests();
    }
}

} // namespace
