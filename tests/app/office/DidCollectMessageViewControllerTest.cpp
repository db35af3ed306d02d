/*
 * Runs the collected-mail screen against the test server and compares what it shows with the
 * requests the server logged. A fixture opens the screen once per test and keeps the pointer that
 * its tap, cell and count helpers use, so opening comes first. Most tests fix the list reply
 * before opening, because the first load goes out while the screen opens. From there they enter
 * edit mode, tap rows and press the bottom bar's buttons, checking that the rows and their choice
 * flags stay the same length. Changes go out as state requests, whose logged form fields and
 * resulting toasts are checked.
 */
#include "MailFoldersTest.h"

#include "office/mail/DidCollectionTableViewCell.h"

#include "platform/app/Application.h"
#include "platform/ui/Images.h"

#include <QDateTime>
#include <QLabel>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

// The helpers use collected without a null check, so a test calls openCollected first and asserts
// its result.
class CollectedFolderTest : public MailFoldersTest {
protected:
    // beforeOpening is handed on to openFolder; the tests use it to set server replies, so that
    // the very first load already receives them.
    DidCollectMessageViewController *openCollected(const std::function<void()> &beforeOpening = {})
    {
        collected = openFolder<DidCollectMessageViewController>(Collected, beforeOpening);
        return collected;
    }
    // The count alone could be right while another load is still running and about to replace the
    // rows, so the header must be idle as well.
    bool waitForCollectedRows(int n)
    {
        return waitFor([&] {
            return collected->messageArr().size() == n && !collected->collectionTableView()->refreshHeader()->isRefreshing();
        });
    }
    QPushButton *button(int tag) const { return barButton(collected->bottomView(), tag); }
    // Scrolls the row into view before asking for its cell, so that rows below the visible part
    // can be checked too. The cast gives null for a cell of another class.
    DidCollectionTableViewCell *cellAt(int row) const
    {
        collected->collectionTableView()->scrollToRowAtIndexPath({0, row});
        return qobject_cast<DidCollectionTableViewCell *>(collected->collectionTableView()->cellForRowAtIndexPath({0, row}));
    }
    void tapRow(int row) { ScreenDriver::tapRow(collected->collectionTableView(), {0, row}); }
    // selectArr holds one bool a row, so the number of true entries is the number of chosen rows.
    int chosen() const { return int(collected->selectArr().count(true)); }

    // Null until openCollected has run; nothing in this class deletes it.
    DidCollectMessageViewController *collected = nullptr;
};

TEST_F(CollectedFolderTest, RightButtonSwitchesEditModeAndTheBottomBar)
{
    ASSERT_NE(openCollected(), nullptr);
    // Rows 0 and 1 are both used below.
    ASSERT_TRUE(waitFor([&] { return collected->messageArr().size() >= 2; }));
    // Bar positions are worked out from the screen height. With h = 667 the bar starts at 603,
    // stands at 554 in edit mode and is put at 767 on leaving it, so its hidden place differs
    // before and after the first edit.
    const int h = platform::Application::sharedApplication().screenSize().height();
    EXPECT_EQ(collected->title(), "我的收藏");
    EXPECT_EQ(collected->rightbutton()->text(), "编辑");
    EXPECT_EQ(collected->bottomView()->y(), h - 64);
    EXPECT_EQ(collected->selectArr().size(), collected->messageArr().size()) << "one flag a row";

    ScreenDriver::tap(collected->rightbutton());
    EXPECT_TRUE(collected->collectionTableView()->isEditing());
    EXPECT_EQ(collected->rightbutton()->text(), "确定");
    EXPECT_EQ(collected->bottomView()->y(), h - 64 - 49);
    EXPECT_EQ(collected->collectionTableView()->height(), h - 64) << "the bar covers the list's end";
    tapRow(0);
    EXPECT_EQ(cellAt(0)->leftImageName(), "user_select.png");
    EXPECT_EQ(cellAt(1)->leftImageName(), "user_unselect.png");
    EXPECT_EQ(topScreen(), collected) << "no mail opens in edit mode";

    // The bottom cancel clears the choices, keeps the bar and the title "确定".
    ScreenDriver::tap(button(DidCollectMessageViewController::kCancelTag));
    EXPECT_EQ(chosen(), 0);
    EXPECT_FALSE(button(DidCollectMessageViewController::kCancelTag)->isChecked());
    EXPECT_TRUE(collected->collectionTableView()->isEditing());
    EXPECT_EQ(collected->bottomView()->y(), h - 64 - 49);
    EXPECT_EQ(collected->rightbutton()->text(), "确定");

    // Leaving edit mode moves the bar out of sight and clears the choices.
    tapRow(1);
    // Row 1 has just been chosen again, so the count of 0 below comes from leaving edit mode and
    // not from the earlier cancel.
    ScreenDriver::tap(collected->rightbutton());
    EXPECT_FALSE(collected->collectionTableView()->isEditing());
    EXPECT_EQ(collected->rightbutton()->text(), "编辑");
    EXPECT_EQ(collected->bottomView()->y(), h + 100);
    EXPECT_EQ(chosen(), 0);
}

TEST_F(CollectedFolderTest, RowsShowReceivedOrSentMarksAndMonthDayHourMinute)
{
    // Local time, like the expected text, so the result does not hang on the machine's time zone.
    // The 59 seconds must be dropped and not rounded: 14:05:59 reads 14:05.
    const qint64 march7 = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 59)).toMSecsSinceEpoch();
    // row is the server's record without code, title and sender, which the loop below adds; the
    // other fields are what the cell must show for it.
    struct Case {
        const char *name;
        QVariantMap row;
        QString mark, time, picture;
        bool attachment;
    };
    // A category names the picture, and without one "文件.png" stands in. A missing fileType gets
    // the sent mark like "S". 3600000 ms is one hour, so the second time reads 15:05. The last row
    // sends its numbers as text: "0" attachments hides the icon, and time "0" is the epoch, whose
    // local text differs by time zone and is therefore computed.
    const Case cases[] = {
        {"received, with a category and attachments",
         {{"fileType", "R"}, {"createTime", double(march7)}, {"categoryName", "会议"}, {"attachmentCount", 2}},
         "收到邮件.png", "03-07 14:05", "会议", true},
        {"sent, without a category", {{"fileType", "S"}, {"createTime", double(march7 + 3600000)}}, "发出邮件.png", "03-07 15:05",
         "文件.png", false},
        {"no type", {{"createTime", "0"}, {"attachmentCount", "0"}}, "发出邮件.png",
         QDateTime::fromSecsSinceEpoch(0).toString("MM-dd HH:mm"), "文件.png", false},
    };
    QVariantList rows;
    for (const Case &c : cases) {
        QVariantMap r = c.row;
        // The size before appending numbers the rows C0, C1, C2, so each has its own code.
        r["fileCode"] = QStringLiteral("C%1").arg(rows.size());
        r["fileTitle"] = c.name;
        r["senderName"] = "张老师";
        rows << r;
    }
    // The reply must be in place before the screen opens, or the first load would fetch the
    // member's real mails.
    ASSERT_NE(openCollected([&] { server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", rows}})); }),
              nullptr);
    ASSERT_TRUE(waitForCollectedRows(int(rows.size())));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        DidCollectionTableViewCell *cell = cellAt(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->height(), 80);
        EXPECT_EQ(cell->markImageName(), c.mark);
        EXPECT_EQ(cell->timeLabel()->text(), c.time);
        EXPECT_EQ(cell->titleLabel()->text(), c.name);
        EXPECT_EQ(cell->senderLabel()->text(), "张老师");
        // isVisibleTo asks about the icon relative to its cell, so the answer does not depend on
        // whether the cell itself is on the screen.
        EXPECT_EQ(cell->accessoryImagv()->isVisibleTo(cell), c.attachment);
        // Compares picture contents, since two pixmaps of the same file need not be the same
        // object.
        EXPECT_EQ(cell->typeImageV()->pixmap().toImage(), platform::Images::named(c.picture).toImage());
    }
}

TEST_F(CollectedFolderTest, ChoosingEveryRowOneByOneSelectsSelectAll)
{
    ASSERT_NE(openCollected([&] { server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", rowsOf(0, 4)}})); }),
              nullptr);
    ASSERT_TRUE(waitForCollectedRows(4));
    // Enters edit mode directly; without it a tapped row would not be chosen.
    collected->rightbtn();
    QPushButton *all = button(DidCollectMessageViewController::kSelectAllTag);
    for (int i = 0; i < 4; ++i)
        tapRow(i);
    // The fourth tap completes the set, and the screen must notice this by itself, although the
    // select-all button was not touched.
    EXPECT_TRUE(collected->allselect());
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(collected->selectAllNormalImage(), "全选-点击.png") << "the normal image is the touched one";
    // One row fewer than all is enough to take the mark off the button again.
    tapRow(2);
    EXPECT_FALSE(collected->allselect());
    EXPECT_FALSE(all->isChecked());
    EXPECT_EQ(collected->selectAllNormalImage(), "全选.png");

    // Select all twice: all, then none.
    ScreenDriver::tap(all);
    // Three of the four were chosen before this tap, so it fills up the set and does not invert
    // it.
    EXPECT_EQ(chosen(), 4);
    EXPECT_TRUE(all->isChecked());
    ScreenDriver::tap(all);
    EXPECT_EQ(chosen(), 0);
    EXPECT_FALSE(all->isChecked());
}

// Against the member's real collected mail: cancel the collection of the last two rows,
// then delete with nothing newly chosen; a successful change stays in edit mode.
TEST_F(CollectedFolderTest, CancelCollectionAndDeleteRemoveTheirRowsAndStayInEditMode)
{
    ASSERT_NE(openCollected(), nullptr);
    // Two rows lose their collection and a third is deleted, so three are the least that will do.
    ASSERT_TRUE(waitFor([&] { return collected->messageArr().size() >= 3; }));
    // A copy of the list as it was, for working out which codes must be sent and which must
    // remain.
    const FileModelList before = collected->messageArr();
    const int n = int(before.size());
    collected->rightbtn();

    // Nothing chosen: an empty list goes out and, on success, no row goes.
    server().setReply("oa", "POST", ep::kState, Reply::json(QVariantMap{{"result", 1}}));
    ScreenDriver::tap(button(DidCollectMessageViewController::kCancelCollectTag));
    ASSERT_TRUE(waitForMailRequests(ep::kState));
    EXPECT_TRUE(refsOf(mailRequests(ep::kState).last()).isEmpty());
    ASSERT_TRUE(waitFor([&] { return toasts().contains("取消收藏成功"); }));
    EXPECT_EQ(collected->messageArr().size(), n);
    // From here on the server answers for itself, so the changes below really take effect there.
    server().clearOverrides();
    // The same toast text is awaited again below, and the first one must not satisfy that wait.
    passToasts();

    tapRow(n - 2);
    tapRow(n - 1);
    ScreenDriver::tap(button(DidCollectMessageViewController::kCancelCollectTag));
    // The number counts the state requests since the test began: the empty one was the first, this
    // is the second.
    ASSERT_TRUE(waitForMailRequests(ep::kState, 2));
    auto request = mailRequests(ep::kState).last();
    // With n = 5, rows 3 and 4 are sent and rows 0 to 2 stay.
    EXPECT_EQ(refsOf(request), codesOf(before.mid(n - 2)));
    EXPECT_EQ(request.form.value("iscollection"), "0");
    EXPECT_FALSE(request.form.contains("isdeleted"));
    ASSERT_TRUE(waitFor([&] { return toasts().contains("取消收藏成功"); }));
    EXPECT_EQ(codesOf(collected->messageArr()), codesOf(before.mid(0, n - 2)));
    // The flags shrink together with the rows, and none is left set; a stale flag would choose a
    // mail nobody tapped.
    EXPECT_EQ(collected->selectArr(), QList<bool>(n - 2, false));
    EXPECT_TRUE(collected->collectionTableView()->isEditing());
    EXPECT_EQ(collected->rightbutton()->text(), "确定");
    passToasts();

    ScreenDriver::tap(button(DidCollectMessageViewController::kDeleteTag));
    ASSERT_TRUE(waitForMailRequests(ep::kState, 3));
    request = mailRequests(ep::kState).last();
    EXPECT_TRUE(refsOf(request).isEmpty()) << "nothing newly chosen";
    EXPECT_EQ(request.form.value("isdeleted"), "1");
    ASSERT_TRUE(waitFor([&] { return toasts().contains("删除成功"); }));
    passToasts();

    // Delete one for real: it leaves the list here and on the server.
    const QString first = codesOf(collected->messageArr()).first();
    tapRow(0);
    ScreenDriver::tap(button(DidCollectMessageViewController::kDeleteTag));
    ASSERT_TRUE(waitForMailRequests(ep::kState, 4));
    ASSERT_TRUE(waitFor([&] { return toasts().contains("删除成功"); }));
    EXPECT_FALSE(codesOf(collected->messageArr()).contains(first));
    collected->loadNewMessageForcollection();
    // Two rows no longer collected and one deleted: n = 5 leaves 2.
    ASSERT_TRUE(waitFor([&] { return collected->messageArr().size() == n - 3; }));
    for (const auto &gone : before.mid(n - 2))
        EXPECT_FALSE(codesOf(collected->messageArr()).contains(JsonValue::text(gone->fileCode())));
}

TEST_F(CollectedFolderTest, ChangeAnswersAndFailedLoads)
{
    // An empty toast means that no toast at all may appear.
    struct Case {
        const char *name;
        int tag;
        Reply reply;
        QString toast;
    };
    // Any result but 1 tried here counts as a failure, and so does a missing one for delete. An
    // HTTP 500 is told apart from these: it brings no toast.
    const Case cases[] = {
        {"cancel refused", DidCollectMessageViewController::kCancelCollectTag, Reply::json(QVariantMap{{"result", 0}}), "失败"},
        {"cancel, another result", DidCollectMessageViewController::kCancelCollectTag, Reply::json(QVariantMap{{"result", 2}}),
         "失败"},
        {"cancel without reply", DidCollectMessageViewController::kCancelCollectTag, Reply::json(QVariantMap{}, 500), QString()},
        {"delete refused", DidCollectMessageViewController::kDeleteTag, Reply::json(QVariantMap{{"result", 0}}), "删除失败"},
        {"delete without result", DidCollectMessageViewController::kDeleteTag, Reply::json(QVariantMap{}), "删除失败"},
        {"delete without reply", DidCollectMessageViewController::kDeleteTag, Reply::json(QVariantMap{}, 500), QString()},
    };
    ASSERT_NE(openCollected([&] { server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", rowsOf(0, 4)}})); }),
              nullptr);
    ASSERT_TRUE(waitForCollectedRows(4));

    // Outside edit mode a change sends nothing.
    ScreenDriver::tap(button(DidCollectMessageViewController::kDeleteTag));
    // Gives a request sent by mistake time to reach the log before the log is checked for being
    // empty.
    testsupport::settle(100);
    EXPECT_TRUE(mailRequests(ep::kState).isEmpty());

    collected->rightbtn();
    // This single choice has to survive every case below, as a failed change drops neither rows
    // nor choices.
    tapRow(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        passToasts();
        server().setReply("oa", "POST", ep::kState, c.reply);
        // The log keeps growing over the cases, so each waits for one request more than before.
        const qsizetype before = mailRequests(ep::kState).size();
        ScreenDriver::tap(button(c.tag));
        ASSERT_TRUE(waitForMailRequests(ep::kState, int(before) + 1));
        // The request is logged before its answer is handled; the pause lets a toast appear, so
        // that its absence means something.
        testsupport::settle(150);
        if (!c.toast.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return toasts().contains(c.toast); }));
        } else {
            EXPECT_TRUE(toasts().isEmpty()) << toasts().join(",").toStdString();
        }
        EXPECT_EQ(collected->messageArr().size(), 4);
        EXPECT_EQ(chosen(), 1);
    }

    // A failed load keeps the rows and ends the progress; an empty first page empties the list.
    server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{}, 500));
    collected->loadNewMessageForcollection();
    // Started right after the first load, so that header and footer both have progress to end.
    collected->loadMoreMessageForcollection();
    ASSERT_TRUE(waitFor([&] {
        return !collected->collectionTableView()->refreshHeader()->isRefreshing()
               && !collected->collectionTableView()->refreshFooter()->isRefreshing();
    }));
    testsupport::settle(150);
    EXPECT_EQ(collected->messageArr().size(), 4);
    server().setReply("oa", "GET", ep::kList, Reply::json(QVariantMap{{"rows", QVariantList{}}}));
    collected->loadNewMessageForcollection();
    ASSERT_TRUE(waitForCollectedRows(0));
    // No flags may outlive the rows they belonged to.
    EXPECT_TRUE(collected->selectArr().isEmpty());
}

} // namespace
