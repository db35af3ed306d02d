/*
 * Runs the sent folder against the test server: sliding in the edit bar, moving chosen mails to
 * the trash, drawing the unread mark, and a first load that gets no answer. The screen is opened
 * through the fixture, whose helpers use the stored pointer. Deleting sends a state request with
 * the chosen codes, then leaves edit mode and loads page 1 again; the trash list is afterwards
 * fetched from the server to see that the mails arrived.
 */
#include "MailFoldersTest.h"

#include "office/mail/MessageListCell.h"

#include "platform/app/Application.h"

#include <QLabel>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

// The helpers use sent without a null check, so openSent comes first in each test.
class SentFolderTest : public MailFoldersTest {
protected:
    DidSendMessageViewController *openSent(const std::function<void()> &beforeOpening = {})
    {
        sent = openFolder<DidSendMessageViewController>(Sent, beforeOpening);
        return sent;
    }
    // This wait looks at the overlays on the view and not at a refresh header: the rows count as
    // settled once no overlay is left.
    bool waitForSentRows(int n)
    {
        return waitFor([&] {
            return sent->fileModelArray().size() == n && !ScreenDriver::overlays(sent->view()).size();
        });
    }
    QPushButton *button(int tag) const { return barButton(sent->editView(), tag); }
    QPushButton *rightButton() const { return sent->navigationItem()->rightBarButtonItem()->button(); }

    DidSendMessageViewController *sent = nullptr;
};

TEST_F(SentFolderTest, EditButtonSlidesTheBarInAndDeleteMovesTheChosenMailsToTheTrash)
{
    ASSERT_NE(openSent(), nullptr);
    ASSERT_TRUE(waitFor([&] { return sent->fileModelArray().size() >= 2; }));
    // With h = 667 the bar moves from 603 up to 554 and the list shrinks from 603 to 554, so here
    // the bar does not cover the last rows.
    const int h = platform::Application::sharedApplication().screenSize().height();
    EXPECT_EQ(rightButton()->text(), "编辑");
    EXPECT_EQ(sent->editView()->y(), h - 64) << "just below the visible area";
    EXPECT_EQ(sent->listView()->height(), h - 64);

    ScreenDriver::tap(rightButton());
    ScreenDriver::settle();
    EXPECT_TRUE(sent->isEditing());
    EXPECT_EQ(sent->editView()->y(), h - 64 - 49);
    EXPECT_EQ(sent->listView()->height(), h - 64 - 49);
    EXPECT_EQ(rightButton()->text(), "编辑") << "its title never changes";

    // Nothing chosen: a message and no request.
    ScreenDriver::tap(button(DidSendMessageViewController::kDeleteTag));
    EXPECT_TRUE(toasts().contains("请选择要删除的文件"));
    EXPECT_TRUE(mailRequests(ep::kState).isEmpty());
    passToasts();

    // The codes are read before the deletion, as the rows are gone from the list afterwards.
    const QStringList chosen{codesOf(sent->fileModelArray())[0], codesOf(sent->fileModelArray())[1]};
    ScreenDriver::tapRow(sent->listView(), {0, 0});
    ScreenDriver::tapRow(sent->listView(), {0, 1});
    EXPECT_EQ(topScreen(), sent) << "no mail opens in edit mode";
    // Opening has already loaded lists, so the reload is recognised as one request more than at
    // this point.
    const qsizetype lists = mailRequests(ep::kList).size();
    ScreenDriver::tap(button(DidSendMessageViewController::kDeleteTag));
    ASSERT_TRUE(waitForMailRequests(ep::kState));
    const auto request = mailRequests(ep::kState).first();
    EXPECT_EQ(refsOf(request), chosen);
    EXPECT_EQ(request.form.value("isdeleted"), "1");
    EXPECT_EQ(request.form.value("userCode"), "U0004");
    ASSERT_TRUE(waitFor([&] { return toasts().contains("删除成功"); }));
    EXPECT_FALSE(sent->isEditing());
    EXPECT_EQ(sent->selectCount(), 0);
    ScreenDriver::settle();
    EXPECT_EQ(sent->editView()->y(), h - 64);
    ASSERT_TRUE(waitForMailRequests(ep::kList, int(lists) + 1));
    EXPECT_EQ(mailRequests(ep::kList).last().query.value("pageNumber"), "1");
    ASSERT_TRUE(waitFor([&] { return !codesOf(sent->fileModelArray()).contains(chosen[0]); }));
    EXPECT_FALSE(codesOf(sent->fileModelArray()).contains(chosen[1]));

    // They now lie in the trash on the server.
    QVariant trash;
    // Asked past the screen, because rows missing from the sent list would not prove that they
    // reached the trash.
    MailRequests::getFileList(MailRequests::trashFilter(), 1, [&](const QVariant &r) { trash = r; });
    ASSERT_TRUE(waitFor([&] { return trash.isValid(); }));
    const QStringList inTrash = codesOf(MailRequests::rows(trash));
    EXPECT_TRUE(inTrash.contains(chosen[0]) && inTrash.contains(chosen[1]));
}

TEST_F(SentFolderTest, RowsShowTheSentMarkAndTheUnreadMarkOnlyForZero)
{
    struct Case {
        const char *name;
        QString isreaded;
        bool unreadShown;
    };
    // The value is compared as given: an empty text is not taken for zero and shows no mark.
    const Case cases[] = {
        {"unread", "0", true},
        {"read", "1", false},
        {"empty", "", false},
        {"other", "2", false},
    };
    QVariantList rows;
    for (const Case &c : cases) {
        // One made-up row at a time, starting at the number of rows so far, so that no two share a
        // code.
        QVariantMap r = rowsOf(int(rows.size()), 1).first().toMap();
        r["isreaded"] = c.isreaded;
        rows << r;
    }
    ASSERT_NE(openSent([&] { server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", rows}})); }), nullptr);
    ASSERT_TRUE(waitForSentRows(int(rows.size())));
    // A reused cell that showed the mark first: the row's own value decides.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(cases[i].name);
            auto *cell = qobject_cast<MessageListCell *>(sent->listView()->cellForRowAtIndexPath({0, i}));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->isReadIcon()->isVisibleTo(cell), cases[i].unreadShown);
            EXPECT_TRUE(cell->isInoutHighlighted()) << "a sent mail";
            EXPECT_EQ(cell->titleLabel()->text(), rows[i].toMap().value("fileTitle").toString());
            // Reloading after each row lets the next one be drawn in a cell used before. On the
            // second pass the read rows can meet a cell that last showed the mark, which must then
            // be hidden again.
            sent->listView()->reloadData();
        }
}

TEST_F(SentFolderTest, AFirstPageWithoutAReplyOnlyHidesTheOverlay)
{
    // A reply that never comes keeps the first load open, so the overlay can be seen for certain.
    ASSERT_NE(openSent([&] { server().setReply("oa", "GET", ep::kList, Reply::never()); }), nullptr);
    EXPECT_TRUE(toasts().contains("正在加载"));
    server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{}, 500));
    passToasts();
    // A second load, this time answered with an HTTP 500, has to remove the overlay.
    sent->loadData();
    ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlays(sent->view()).isEmpty(); }));
    testsupport::settle(150);
    // Loading stays silent about a missing answer, whereas a change in the trash reports it with
    // this text.
    EXPECT_FALSE(toasts().contains("请求超时"));
    EXPECT_TRUE(sent->fileModelArray().isEmpty());
}

} // namespace
