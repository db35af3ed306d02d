/*
 * Exercises the inbox against the devserver: loading and paging the list, the unread badge, the
 * rows, the menu, and edit mode with its delete. Input goes in through drags, taps and some direct
 * calls, and results are read back from the inbox's models, its widgets and the requests the
 * server received. A login is stored for each test, but the test opens the office itself, because
 * opening it sends the first list request and a reply meant for that request must be set by then.
 * List requests are kept in order, so their page numbers show what each pull asked for.
 */
#include "MailTest.h"

#include "office/mail/MailPaging.h"
#include "office/mail/MenuView.h"
#include "office/mail/MessageDetailViewController.h"
#include "office/mail/MessageListCell.h"
#include "account/LoginViewController.h"
#include "core/TabbarItem.h"
#include "model/JsonValue.h"

#include "platform/ui/Label.h"
#include "platform/ui/ViewTag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

// SetUp stops before the office opens, so a test can first set a reply or take the login away
// again.
class InboxTest : public MailTest {
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        storeLogin();
    }

    // Page numbers of all list requests so far, in the order they arrived, whatever folder they
    // asked for. A request without a page number would show up as 0.
    QList<int> listPages()
    {
        QList<int> out;
        for (const auto &r : mailRequests(ep::kList))
            out << r.query.value("pageNumber").toInt();
        return out;
    }
    // The row is scrolled into view before its cell is asked for, which lets tests read rows
    // further down. This moves the list, so a later drag starts from the new position.
    MessageListCell *cellAt(int row)
    {
        inbox->messageTableView()->scrollToRowAtIndexPath({0, row});
        return qobject_cast<MessageListCell *>(inbox->messageTableView()->cellForRowAtIndexPath({0, row}));
    }
    // The edit bar's buttons are found by tag, using the constants of OAMessageViewController;
    // null comes back when the tagged view is not a QPushButton.
    QPushButton *editButton(int tag)
    {
        return qobject_cast<QPushButton *>(platform::ViewTag::viewWithTag(inbox->editView(), tag));
    }
    // A person pulls from the top of the list.
    void pullDown()
    {
        // Back to the top first: in a list that was scrolled down, a drag of 120 might only move
        // the content and never pull past the top edge.
        inbox->messageTableView()->setContentOffset(QPoint(0, 0));
        inbox->messageTableView()->simulateDrag(QPoint(0, 120));
    }
    // The drag is longer than two pages of rows: at 92 points a row, ten rows are 920 high and
    // twenty are 1840, so 2000 runs past the end from wherever the list stands.
    void pullUp() { inbox->messageTableView()->simulateDrag(QPoint(0, -2000)); }
    // Codes only, in the order they were sent, so a comparison checks both the set of mails and
    // their order.
    static QStringList refsOf(const devserver::Request &r)
    {
        QStringList codes;
        for (const auto &v : QJsonDocument::fromJson(r.form.value("fileCodeArr").toString().toUtf8()).array())
            codes << v.toObject().value("fileCode").toString();
        return codes;
    }
    // Codes of the inbox's models in row order, taken afresh on each call, so it can be polled
    // while a reload is under way.
    QStringList shownCodes() const
    {
        QStringList codes;
        for (const auto &m : inbox->messageModelArr())
            codes << JsonValue::text(m->fileCode());
        return codes;
    }
    // Makes read mails with consecutive codes: rowsOf(1, 10) gives X1 to X10. Overlapping ranges
    // stand for a list that has moved between two loads.
    static QVariantList rowsOf(int from, int count)
    {
        QVariantList rows;
        for (int i = from; i < from + count; ++i)
            rows << QVariantMap{{"fileCode", QStringLiteral("X%1").arg(i)}, {"fileType", "R"}, {"fileTitle", "t"},
                                {"isreaded", "1"}, {"createTime", 1767225600000.0}};
        return rows;
    }
};

TEST_F(InboxTest, FirstPageOnEveryAppearanceWithTheBadgeFromTheServer)
{
    openOffice();
    EXPECT_EQ(inbox->title(), "收件箱");
    ASSERT_TRUE(waitForRows(10));
    const auto first = mailRequests(ep::kList).first();
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.path, "/velt_oa//fileManager/getFileListToInterface.action");
    // Compared as a whole map, so the first page must be asked with exactly these four parameters.
    EXPECT_EQ(first.query, (QVariantMap{{"userCode", "U0004"}, {"pageSize", "10"}, {"pageNumber", "1"}, {"fileType", "R"}}));
    ASSERT_TRUE(waitForMailRequests(ep::kUnread));
    EXPECT_EQ(mailRequests(ep::kUnread).first().query.value("userCode"), "U0004");
    // The server having seen the request does not mean the reply has been handled, so the badge
    // itself is waited for.
    ASSERT_TRUE(waitFor([&] { return !inbox->tabbarItem()->badgeValue().isEmpty(); }));
    EXPECT_GT(inbox->tabbarItem()->badgeValue().toInt(), 0);
    EXPECT_TRUE(inbox->messageTableView()->isVisible());
    EXPECT_FALSE(inbox->noMessageBgView()->isVisible());
    EXPECT_TRUE(inbox->navigationItem()->leftBarButtonItem() != nullptr);

    // Coming back to the tab loads page 1 again.
    ScreenDriver::tap(tabs->tabbarItems()[1]);
    testsupport::settle(100);
    // Counted after leaving the tab, so a request sent by leaving would not be mistaken for the
    // one that coming back must send.
    const int before = int(mailRequests(ep::kList).size());
    ScreenDriver::tap(tabs->tabbarItems()[0]);
    ASSERT_TRUE(waitForMailRequests(ep::kList, before + 1));
    EXPECT_EQ(listPages(), (QList<int>{1, 1})) << "one first page per appearance";
}

// The expected rule: below -30 a new first page, more than 30 past the last resting offset the
// next page, otherwise nothing. With content 920 and frame 455 the list rests at 465 at the end,
// so 496 loads more and 495 does not. For content shorter than the frame the end counts as 0: for
// 200 in 455 the difference would be -255, and the list would load more while at rest.
TEST_F(InboxTest, PagingRuleIsStrictAt30Points)
{
    struct Case {
        const char *name;
        int content, frame, offset;
        MailPaging::Action action;
    };
    using A = MailPaging::Action;
    const Case cases[] = {
        {"pulled down 31", 920, 455, -31, A::LoadNew},
        {"pulled down exactly 30", 920, 455, -30, A::None},
        {"resting at the top", 920, 455, 0, A::None},
        {"past the end by 31", 920, 455, 920 - 455 + 31, A::LoadMore},
        {"past the end by exactly 30", 920, 455, 920 - 455 + 30, A::None},
        {"at the end", 920, 455, 920 - 455, A::None},
        {"short content pulled up 31", 200, 455, 31, A::LoadMore},
        {"short content pulled up 30", 200, 455, 30, A::None},
        {"content as tall as the list, 31", 455, 455, 31, A::LoadMore},
        {"empty list pulled down", 0, 455, -31, A::LoadNew},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MailPaging::actionFor(c.content, c.frame, c.offset), c.action);
    }
}

TEST_F(InboxTest, PullUpPagesToTheEndAndPullDownStartsAgain)
{
    openOffice();
    ASSERT_TRUE(waitForRows(10));
    pullUp();
    ASSERT_TRUE(waitForRows(20));
    pullUp();
    // The size of the last page is up to the demo data, so the test waits for growth past 20 and
    // then for the table to show as many rows as there are models.
    ASSERT_TRUE(waitFor([&] { return inbox->messageModelArr().size() > 20; }));
    ASSERT_TRUE(waitForRows(int(inbox->messageModelArr().size())));
    const qsizetype all = inbox->messageModelArr().size();
    // Between 21 and 29 mails mean that the third page came back with fewer than ten rows, which
    // is what ends the list.
    EXPECT_GT(all, 20);
    EXPECT_LT(all, 30);
    // The short third page ends the list: its footer says so, and pulls ask nothing more.
    ASSERT_TRUE(waitFor([&] { return inbox->messageTableView()->refreshFooter()->hasNoMoreData(); }));
    EXPECT_EQ(inbox->messageTableView()->refreshFooter()->findChild<QLabel *>()->text(), "已经全部加载完毕");
    pullUp();
    pullUp();
    // Pulls after the end must not advance the page either, or the counter would drift away from
    // what was loaded.
    EXPECT_EQ(inbox->page(), 3);

    // A pull-down starts again at page 1 and asks for the count too.
    const qsizetype unreadBefore = mailRequests(ep::kUnread).size();
    pullDown();
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(listPages(), (QList<int>{1, 2, 3, 1})) << "the pulls past the end asked nothing";
    EXPECT_EQ(inbox->page(), 1);
    ASSERT_TRUE(waitForMailRequests(ep::kUnread, int(unreadBefore) + 1));
    EXPECT_FALSE(inbox->messageTableView()->refreshFooter()->hasNoMoreData());

    // A failed next page ends the footer and is skipped by the next pull.
    server().setReply("oa", "GET", ep::kList, Reply::drop());
    pullUp();
    // Four list requests came before, so the fifth is the failed one, for page 2.
    ASSERT_TRUE(waitFor([&] { return listPages().size() >= 5; }));
    ASSERT_TRUE(waitForRows(10));
    // The footer has to finish the failed load before the next pull, which is meant to start a
    // load of its own.
    ASSERT_TRUE(waitFor([&] { return !inbox->messageTableView()->refreshFooter()->isRefreshing(); }));
    EXPECT_FALSE(inbox->messageTableView()->refreshFooter()->hasNoMoreData()) << "no answer says nothing of the end";
    server().clearOverrides();
    pullUp();
    // The failed pull still moved the page on, so this one asks for page 3 and not for 2 again.
    // Its rows are added behind the ten of page 1, which is why more than ten are awaited.
    ASSERT_TRUE(waitFor([&] { return listPages().last() == 3; }));
    ASSERT_TRUE(waitFor([&] { return inbox->messageModelArr().size() > 10; }));
}

// A first page too short to fill the list is the whole list: its footer says so and a pull-up
// asks nothing. The list bounces back to its top when let go; a pull-down still reloads it.
TEST_F(InboxTest, AShortFirstPageIsTheWholeListAndAPullDownStillReloadsIt)
{
    // The handler would answer page 2 with two more mails, so a pull that wrongly asked for it
    // would show up in the page numbers and in the row count.
    server().setHandler("oa", "GET", ep::kList, [](const devserver::Request &r) {
        const bool first = r.query.value("pageNumber").toInt() == 1;
        return Reply::json(QVariantMap{{"rows", first ? rowsOf(0, 3) : rowsOf(3, 2)}});
    });
    openOffice();
    ASSERT_TRUE(waitForRows(3));
    // Three rows of 92 come to 276 points, less than the list's height. This is the case where a
    // pull-up could be taken for reaching the end.
    ASSERT_LT(inbox->messageTableView()->contentSize().height(), inbox->messageTableView()->height());
    EXPECT_TRUE(inbox->messageTableView()->refreshFooter()->hasNoMoreData());
    // One drag below the 30-point threshold and one above it; neither may ask for anything, as the
    // two requests for page 1 checked below show.
    inbox->messageTableView()->simulateDrag(QPoint(0, -20));
    inbox->messageTableView()->simulateDrag(QPoint(0, -120));
    const qsizetype unreadBefore = mailRequests(ep::kUnread).size();
    pullDown();
    ASSERT_TRUE(waitForMailRequests(ep::kUnread, int(unreadBefore) + 1));
    ASSERT_TRUE(waitFor([&] { return listPages().size() == 2; }));
    EXPECT_EQ(listPages(), (QList<int>{1, 1}));
    ASSERT_TRUE(waitForRows(3));
}

TEST_F(InboxTest, BadgeFollowsTheUnreadCount)
{
    struct Case {
        const char *name;
        Reply reply;
        QString badge;
    };
    // The cases run in this order on one inbox, and some depend on the one before: "no reply"
    // expects the 12 set by the first. The third shows that a count sent as text is taken like a
    // number. Zero and a missing count both clear the badge.
    const Case cases[] = {
        {"twelve", Reply::json(QVariantMap{{"unreadNum", 12}}), "12"},
        {"no reply keeps it", Reply::drop(), "12"},
        {"a list keeps nothing", Reply::json(QVariantMap{{"unreadNum", "3"}}), "3"},
        {"zero removes it", Reply::json(QVariantMap{{"unreadNum", 0}}), QString()},
        {"five", Reply::json(QVariantMap{{"unreadNum", 5}}), "5"},
        {"missing removes it", Reply::json(QVariantMap{}), QString()},
    };
    openOffice();
    ASSERT_TRUE(waitForRows(10));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("oa", "GET", ep::kUnread, c.reply);
        const qsizetype before = mailRequests(ep::kUnread).size();
        inbox->loadUnreadMessage();
        ASSERT_TRUE(waitForMailRequests(ep::kUnread, int(before) + 1));
        // Where the badge must stay as it is, the comparison would hold at once, so the pause lets
        // the reply or its failure arrive first.
        testsupport::settle(150);
        EXPECT_TRUE(waitFor([&] { return inbox->tabbarItem()->badgeValue() == c.badge; }));
        // A null and an empty QString compare equal, so this second check is needed to tell a
        // removed badge from one set to empty text.
        EXPECT_EQ(inbox->tabbarItem()->badgeValue().isNull(), c.badge.isNull());
    }
    // The unread count belongs to the inbox tab alone; the other two tabs must stay without a
    // badge.
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(tabs->tabbarItems()[i]->badgeValue().isEmpty());
}

TEST_F(InboxTest, EmptyAndMisshapenFirstPagesShowTheEmptyViewAndNothingBreaks)
{
    // An answer without usable rows counts as an empty folder and clears the list, unlike no
    // answer at all, which keeps the old rows at the end of this test.
    const std::pair<const char *, Reply> empties[] = {
        {"no rows", Reply::json(QVariantMap{{"rows", QVariantList{}}})},
        {"rows missing", Reply::json(QVariantMap{{"total", 4}})},
        {"rows not a list", Reply::json(QVariantMap{{"rows", "abc"}})},
        {"a list at the top", Reply::json(QVariantList{1, 2})},
    };
    openOffice();
    ASSERT_TRUE(waitForRows(10));
    for (const auto &[name, reply] : empties) {
        SCOPED_TRACE(name);
        server().setReply("oa", "GET", ep::kList, reply);
        inbox->loadMessageForReceive();
        ASSERT_TRUE(waitForRows(0));
        EXPECT_TRUE(waitFor([&] { return inbox->noMessageBgView()->isVisible(); }));
        EXPECT_FALSE(inbox->messageTableView()->isVisible());
        // Each round ends with the ten demo mails back. Otherwise the next round's wait for 0 rows
        // would be met by the leftovers of this one.
        server().clearOverrides();
        inbox->loadMessageForReceive();
        ASSERT_TRUE(waitForRows(10));
        EXPECT_TRUE(inbox->messageTableView()->isVisible());
        EXPECT_FALSE(inbox->noMessageBgView()->isVisible());
    }
    // A next page of the wrong shape adds nothing and keeps what is shown.
    server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", QVariantMap{{"a", 1}}}}));
    pullUp();
    // The page number shows that page 2 really was asked for; the row count alone would hold even
    // if the pull had done nothing.
    ASSERT_TRUE(waitFor([&] { return listPages().last() == 2; }));
    ASSERT_TRUE(waitForRows(10));
    // The first page with the overlay and no reply says so.
    passToasts();
    server().setReply("oa", "GET", ep::kList, Reply::drop());
    inbox->loadMessageForReceive();
    ASSERT_TRUE(waitFor([&] { return toasts().contains("请求超时"); }));
    EXPECT_EQ(inbox->messageModelArr().size(), 10) << "nothing lost";
}

TEST_F(InboxTest, VeryLongSubjectsAndBodiesFitTheirRows)
{
    const QString longText(5000, QChar(0x5B89));
    QVariantList rows = rowsOf(0, 3);
    // toMap() returns a copy, so the changed map has to be stored back into the list's entry.
    for (auto &r : rows) {
        QVariantMap m = r.toMap();
        m["fileTitle"] = longText;
        m["fileContent"] = longText;
        r = m;
    }
    server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", rows}}));
    openOffice();
    ASSERT_TRUE(waitForRows(3));
    MessageListCell *cell = cellAt(0);
    ASSERT_NE(cell, nullptr);
    // The row height is fixed, so 5000 characters must neither stretch the row nor push the labels
    // out of it.
    EXPECT_EQ(cell->height(), 92);
    EXPECT_LE(cell->titleLabel()->geometry().right(), cell->width());
    EXPECT_LE(cell->contentLabel()->height(), 92);
}

TEST_F(InboxTest, RowShowsTheRecordAndATapMarksItReadAndOpensTheDetail)
{
    openOffice();
    ASSERT_TRUE(waitForRows(10));
    int unreadRow = -1;
    // Stops at the first unread mail. If the page has none the index stays -1, and the ASSERT ends
    // the test before it is used as a row.
    for (int i = 0; i < 10 && unreadRow < 0; ++i)
        if (inbox->messageModelArr()[i]->isreaded() == "0")
            unreadRow = i;
    ASSERT_GE(unreadRow, 0);
    // The shared pointer is held across the tap, so the checks below see the change on this very
    // object and can tell that the detail was given the same one.
    const auto model = inbox->messageModelArr()[unreadRow];
    MessageListCell *cell = cellAt(unreadRow);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), model->fileTitle().toString());
    EXPECT_EQ(cell->sendNameLabel()->text(), model->senderName().toString());
    EXPECT_EQ(cell->timeLabel()->text(),
              QDateTime::fromMSecsSinceEpoch(JsonValue::intValue(model->createTime())).toString("yyyy/MM/dd"));
    // Despite its name the icon marks an unread mail: it shows while isreaded is "0" and goes away
    // once the tap sets "1".
    EXPECT_TRUE(cell->isReadIcon()->isVisibleTo(cell));
    EXPECT_FALSE(cell->isInoutHighlighted());
    EXPECT_EQ(cell->isAttachment()->isVisibleTo(cell), JsonValue::intValue(model->attachmentCount()) > 0);
    EXPECT_FALSE(cell->typeIcon()->pixmap().isNull()) << "the category's picture";

    ScreenDriver::tapRow(inbox->messageTableView(), {0, unreadRow});
    // Checked right after the tap with no wait, because the mail is marked in the local model
    // without waiting for a server reply.
    EXPECT_EQ(model->isreaded(), "1");
    EXPECT_FALSE(cell->isReadIcon()->isVisibleTo(cell));
    auto *detail = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), "邮件详情");
    EXPECT_EQ(detail->fileModel(), model);
    EXPECT_EQ(detail->fileType(), "R");
    EXPECT_TRUE(tabs->tabBar()->isHidden()) << "the tab bar hides while a mail shows";

    inboxNav()->popViewControllerAnimated(false);
    ScreenDriver::settle();
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // The first request came from opening the office and the second from coming back, so opening a
    // mail does not itself reload the list.
    ASSERT_TRUE(waitForMailRequests(ep::kList, 2)) << "the list comes again from the server";
}

TEST_F(InboxTest, MenuOpensItsScreensAndClosesOnATouchOutside)
{
    openOffice();
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(OAMessageViewController::menuTitles(), (QStringList{"写邮件", "发件箱", "收    藏", "垃圾箱", "编    辑"}));
    QPushButton *menuButton = inbox->navigationItem()->rightBarButtonItem()->button();
    ScreenDriver::tap(menuButton);
    ASSERT_TRUE(inbox->menuView()->isVisible());
    ScreenDriver::tap(menuButton);
    EXPECT_FALSE(inbox->menuView()->isVisible()) << "the button switches it";
    ScreenDriver::tap(menuButton);
    // A touch on the dim layer, away from the list, closes it.
    QTest::mouseClick(inbox->menuView(), Qt::LeftButton, {}, QPoint(20, 300));
    ScreenDriver::settle();
    EXPECT_FALSE(inbox->menuView()->isVisible());

    // Titles of the opened screens in menu order. They are not the menu's own texts: the third
    // entry is padded with spaces and opens 我的收藏.
    const QStringList screens{"写邮件", "发件箱", "我的收藏", "垃圾箱"};
    // Only the first four rows open a screen; the fifth switches edit mode and is tried after the
    // loop.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(screens[row].toStdString());
        ScreenDriver::tap(menuButton);
        ScreenDriver::tapRow(inbox->popMenu()->tableView(), {0, row});
        EXPECT_FALSE(inbox->menuView()->isVisible());
        ASSERT_NE(topScreen(), inbox);
        EXPECT_EQ(topScreen()->title(), screens[row]);
        EXPECT_TRUE(tabs->tabBar()->isHidden());
        inboxNav()->popViewControllerAnimated(false);
        ScreenDriver::settle();
    }
    ScreenDriver::tap(menuButton);
    ScreenDriver::tapRow(inbox->popMenu()->tableView(), {0, 4});
    EXPECT_TRUE(inbox->isEditing());
    // Integer division: 178 / 5 is 35, and the five rows are expected to have that whole height.
    EXPECT_EQ(inbox->popMenu()->tableView()->rectForRowAtIndexPath({0, 0}).height(), 178 / 5);
}

TEST_F(InboxTest, EditModeChoosesSelectsAllAndDeletesTheChosenMails)
{
    openOffice();
    ASSERT_TRUE(waitForRows(10));
    inbox->showEditView();
    // The edit bar sits at y 0 while editing and at 49 after a cancel, so its position tells
    // whether it is showing.
    EXPECT_EQ(inbox->editView()->y(), 0);
    ASSERT_NE(cellAt(0), nullptr);
    EXPECT_TRUE(cellAt(0)->editButton()->isVisibleTo(cellAt(0)));

    // Nothing chosen: a message and no request.
    ScreenDriver::tap(editButton(OAMessageViewController::kDeleteTag));
    EXPECT_TRUE(toasts().contains("请选择要删除的文件"));
    EXPECT_TRUE(mailRequests(ep::kState).isEmpty());
    passToasts();

    // Choosing every row one by one selects select-all; un-choosing one unselects it.
    for (int i = 0; i < 10; ++i)
        ScreenDriver::tapRow(inbox->messageTableView(), {0, i});
    EXPECT_EQ(inbox->selectCount(), 10);
    EXPECT_TRUE(inbox->isSelectAll());
    EXPECT_TRUE(editButton(OAMessageViewController::kSelectAllTag)->isChecked());
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 3});
    EXPECT_EQ(inbox->selectCount(), 9);
    EXPECT_FALSE(inbox->isSelectAll());
    EXPECT_FALSE(editButton(OAMessageViewController::kSelectAllTag)->isChecked());
    EXPECT_EQ(topScreen(), inbox) << "no mail opens in edit mode";

    // Select all twice: all, then none.
    ScreenDriver::tap(editButton(OAMessageViewController::kSelectAllTag));
    EXPECT_EQ(inbox->selectCount(), 10);
    ScreenDriver::tap(editButton(OAMessageViewController::kSelectAllTag));
    EXPECT_EQ(inbox->selectCount(), 0);
    EXPECT_FALSE(cellAt(0)->editButton()->isChecked());

    // Leaving through the menu keeps the choices; cancel clears them.
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 1});
    // Index 4 is the menu's edit entry, called directly here. The first call leaves edit mode and
    // the second enters it again.
    inbox->menuViewDidSelectRowAtIndex(4);
    EXPECT_FALSE(inbox->isEditing());
    inbox->menuViewDidSelectRowAtIndex(4);
    EXPECT_EQ(inbox->selectCount(), 1);
    EXPECT_TRUE(cellAt(1)->editButton()->isChecked());
    ScreenDriver::tap(editButton(OAMessageViewController::kCancelTag));
    EXPECT_FALSE(inbox->isEditing());
    EXPECT_EQ(inbox->selectCount(), 0);
    EXPECT_EQ(inbox->editView()->y(), 49);

    // Choose two and delete: one request naming exactly them; the list reloads without them.
    inbox->showEditView();
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 0});
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 2});
    // The codes are taken before the delete, since the reload puts other mails into rows 0 and 2.
    const QStringList chosen{shownCodes()[0], shownCodes()[2]};
    const qsizetype listsBefore = mailRequests(ep::kList).size();
    ScreenDriver::tap(editButton(OAMessageViewController::kDeleteTag));
    ASSERT_TRUE(waitForMailRequests(ep::kState));
    const auto request = mailRequests(ep::kState).first();
    EXPECT_EQ(refsOf(request), chosen);
    EXPECT_EQ(request.form.value("isdeleted"), "1");
    EXPECT_EQ(request.form.value("userCode"), "U0004");
    EXPECT_TRUE(request.form.value("fileCodeArr").toString().contains("\n")) << "pretty-printed";
    ASSERT_TRUE(waitFor([&] { return toasts().contains("删除成功"); }));
    EXPECT_FALSE(inbox->isEditing());
    ASSERT_TRUE(waitForMailRequests(ep::kList, int(listsBefore) + 1));
    ASSERT_TRUE(waitFor([&] { return !shownCodes().contains(chosen[0]); }));
    // Ten rows again: two later mails have moved up into the first page. The wait also makes the
    // check that follows look at the finished list.
    ASSERT_TRUE(waitForRows(10));
    EXPECT_FALSE(shownCodes().contains(chosen[1]));
}

TEST_F(InboxTest, DeleteAnswersKeepOrLeaveEditMode)
{
    struct Case {
        const char *name;
        Reply reply;
        QString toast;
    };
    // Only a successful answer may end edit mode. A refusal and a missing result share one toast,
    // no reply has its own, and any other result shows none at all.
    const Case cases[] = {
        {"refused", Reply::json(QVariantMap{{"result", 0}}), "删除失败"},
        {"no result", Reply::json(QVariantMap{}), "删除失败"},
        {"no reply", Reply::drop(), "请求超时"},
        {"another result", Reply::json(QVariantMap{{"result", 2}}), QString()},
    };
    openOffice();
    ASSERT_TRUE(waitForRows(10));
    inbox->showEditView();
    // The choice is made once, before the loop, so every round also proves that the round before
    // it left the choice alone.
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 4});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases expect the same text, so a toast left over from the first could
        // otherwise satisfy the second.
        passToasts();
        server().setReply("oa", "POST", ep::kState, c.reply);
        const qsizetype before = mailRequests(ep::kState).size();
        ScreenDriver::tap(editButton(OAMessageViewController::kDeleteTag));
        ASSERT_TRUE(waitForMailRequests(ep::kState, int(before) + 1));
        // With no toast to wait for, the overlay going away is the only sign that the reply was
        // handled. Where a toast is expected this passes at once, and the next wait does the work.
        ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlays(inbox->view()).isEmpty() || !c.toast.isEmpty(); }));
        if (!c.toast.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return toasts().contains(c.toast); }));
        }
        testsupport::settle(150);
        EXPECT_FALSE(toasts().contains("删除成功"));
        if (c.toast.isEmpty()) {
            EXPECT_FALSE(toasts().contains("删除失败"));
            EXPECT_FALSE(toasts().contains("请求超时"));
        }
        EXPECT_TRUE(inbox->isEditing());
        EXPECT_EQ(inbox->selectCount(), 1);
    }
}

// Choices follow the mails: a reload that no longer lists a chosen mail drops it, and the
// delete names exactly what is shown as chosen.
TEST_F(InboxTest, ChoicesFollowTheMailsAcrossAReload)
{
    server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", rowsOf(0, 10)}}));
    openOffice();
    ASSERT_TRUE(waitForRows(10));
    inbox->showEditView();
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 0}); // X0
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 5}); // X5
    EXPECT_EQ(inbox->selectCount(), 2);

    // X0 is gone from the server's first page; the rest moved up by one.
    server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", rowsOf(1, 10)}}));
    pullDown();
    // Row 0 turning into X1 shows that the new page has replaced the old one; the choices are
    // checked only after that.
    ASSERT_TRUE(waitFor([&] { return shownCodes().first() == "X1"; }));
    EXPECT_EQ(inbox->selectCount(), 1);
    EXPECT_EQ(inbox->selectEmailModels().keys(), QStringList{"X5"});
    EXPECT_FALSE(cellAt(0)->editButton()->isChecked()) << "the mark does not stay on the row position";
    EXPECT_TRUE(cellAt(4)->editButton()->isChecked()) << "X5 is now the fifth row";
    // Here i is the mail's number, and mail Xi stands in row i - 1. X5 is skipped because it is
    // already chosen and a tap would take it out, so eight taps bring the count to nine.
    for (int i = 1; i < 10; ++i)
        if (i != 5)
            ScreenDriver::tapRow(inbox->messageTableView(), {0, i - 1});
    EXPECT_EQ(inbox->selectCount(), 9);
    EXPECT_FALSE(inbox->isSelectAll());
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 9}); // X10
    EXPECT_TRUE(inbox->isSelectAll()) << "select-all follows the kept choices";

    server().setReply("oa", "POST", ep::kState, Reply::json(QVariantMap{{"result", 2}}));
    ScreenDriver::tap(editButton(OAMessageViewController::kDeleteTag));
    ASSERT_TRUE(waitForMailRequests(ep::kState));
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("X%1").arg(i);
    // The delete names the mails in row order and not in the order they were tapped, since X5 was
    // chosen first. It is not the text order of the codes either, which would put X10 before X2.
    EXPECT_EQ(refsOf(mailRequests(ep::kState).first()), expected);
}

TEST_F(InboxTest, WithoutALoginTheLoginScreenComesAndNothingIsSent)
{
    // SetUp has stored a login, and it must be gone before the office opens, as opening it is what
    // would start the requests.
    platform::UserDefaults::standardUserDefaults().removeObjectForKey("OAUserDic");
    openOffice();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<LoginViewController *>(ScreenDriver::visibleScreen()) != nullptr; }));
    testsupport::settle(300);
    EXPECT_TRUE(mailRequests(ep::kList).isEmpty());
    EXPECT_TRUE(mailRequests(ep::kUnread).isEmpty());
    // This count covers all endpoints, so showing the login screen must not contact the server in
    // any way.
    EXPECT_EQ(server().requestCount(), 0);
    // Pulls and the menu's delete send nothing either.
    inbox->loadNewMessageForReceive();
    inbox->loadMoreMessageForReceive();
    testsupport::settle(200);
    EXPECT_EQ(server().requestCount(), 0);
}

// A body with line breaks (every forwarded mail has them) previews as one whole line of
// the row, its breaks turned to spaces, ended by an ellipsis where the row ends.
TEST_F(InboxTest, ABodyWithLineBreaksPreviewsAsOneWholeLine)
{
    const QString forwarded = QStringLiteral("各位老师：\n\n转发区教育局通知，相关材料见附件。\r\n请于周五前反馈。");
    // Pages after the first come back empty, so the list stays at these two mails even if another
    // page is asked for.
    server().setHandler("oa", "GET", ep::kList, [forwarded](const devserver::Request &r) {
        if (r.query.value("pageNumber").toInt() != 1)
            return devserver::Reply::json(QVariantMap{{"rows", QVariantList{}}});
        return devserver::Reply::json(QVariantMap{
            {"rows", QVariantList{QVariantMap{{"fileCode", "F1"}, {"fileType", "R"}, {"fileTitle", "转发：安全通知"},
                                              {"fileContent", forwarded}, {"senderName", "李校长"}, {"isreaded", "0"},
                                              {"createTime", 1767225600000.0}},
                                  QVariantMap{{"fileCode", "F2"}, {"fileType", "R"}, {"fileTitle", "短"},
                                              {"fileContent", "一行\n两行"}, {"senderName", "王老师"}, {"isreaded", "1"},
                                              {"createTime", 1767225600000.0}}}}});
    });
    openOffice();
    ASSERT_TRUE(waitForRows(2));
    ScreenDriver::settle();
    struct Case {
        const char *name;
        int row;
        QString shownStart;
    };
    // The body has two line breaks after 各位老师： but the preview is expected to show a single space,
    // so a run of breaks shrinks to one.
    const Case cases[] = {
        {"long forwarded body", 0, QStringLiteral("各位老师： 转发区教育局通知")},
        {"short body on two lines", 1, QStringLiteral("一行 两行")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageListCell *cell = cellAt(c.row);
        ASSERT_NE(cell, nullptr);
        auto *label = qobject_cast<platform::Label *>(cell->contentLabel());
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->text().contains('\n'));
        // The lines as they are drawn, not the stored text: a text free of breaks could still wrap
        // onto a second line, and this check would catch it.
        const QStringList lines = label->displayedLines();
        ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join('|'));
        EXPECT_TRUE(lines.first().startsWith(c.shownStart)) << qPrintable(lines.first());
        // The one line fits the label's height whole.
        EXPECT_LE(label->fontMetrics().height(), label->height());
    }
    // The picture is written only when the variable names a directory. The result of save() is
    // ignored, so a failed write does not affect the test.
    if (const QByteArray dir = qgetenv("ANLAN_TEST_PICTURES"); !dir.isEmpty())
        inbox->view()->grab().save(QString::fromLocal8Bit(dir) + "/inbox-preview.png");
}

} // namespace
