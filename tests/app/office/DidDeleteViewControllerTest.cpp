/*
 * Runs the trash screen against the test server, covering deletion for good, which asks in an
 * alert first, and restoring, which does not. Choices are made in edit mode, a bar button sends
 * one state request for all of them, and success leaves edit mode and loads page 1 again. Where a
 * mail ends up is checked by asking the server for folder lists directly, apart from the screen.
 * The fixed replies of the second test show that anything short of success keeps edit mode and the
 * choice.
 */
#include "MailFoldersTest.h"

#include "platform/app/Application.h"
#include "platform/ui/AlertView.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

// button uses trash without a null check, so openTrash has to come first; alert and inFolder are
// static and work without the screen.
class TrashTest : public MailFoldersTest {
protected:
    DidDeleteViewController *openTrash(const std::function<void()> &beforeOpening = {})
    {
        trash = openFolder<DidDeleteViewController>(Trash, beforeOpening);
        return trash;
    }
    QPushButton *button(int tag) const { return barButton(trash->editView(), tag); }
    // Gives the last of the visible alerts, or null when none is shown, which the tests use to
    // tell that nothing was asked.
    static platform::AlertView *alert()
    {
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    // Asks the server itself, not the screen, and waits until the reply is there. Only page 1 is
    // fetched, so a mail further back would not be found.
    static QStringList inFolder(const QVariantMap &filter)
    {
        QVariant reply;
        MailRequests::getFileList(filter, 1, [&](const QVariant &r) { reply = r; });
        // EXPECT and not ASSERT, since a fatal assertion may only stand in a function that returns
        // void.
        EXPECT_TRUE(waitFor([&] { return reply.isValid(); }));
        QStringList codes;
        for (const auto &m : MailRequests::rows(reply))
            codes << JsonValue::text(m->fileCode());
        return codes;
    }

    DidDeleteViewController *trash = nullptr;
};

TEST_F(TrashTest, DeleteForGoodAsksFirstAndRestoreGoesAtOnce)
{
    // Two more mails in the trash, so that both changes have two to work on.
    const QStringList inbox2 = inFolder(MailRequests::inboxFilter()).mid(0, 4);
    // Two mails are deleted for good and two restored, so four are moved.
    ASSERT_EQ(inbox2.size(), 4);
    bool moved = false;
    FileModelList four;
    for (const QString &code : inbox2) {
        // Code and type are all that is set on these stand-alone models; the change refers to
        // mails by their code.
        auto m = std::make_shared<FileModel>();
        m->setFileCode(code);
        m->setFileType(QStringLiteral("R"));
        four << m;
    }
    MailRequests::updateFileState(four, "isdeleted", "1", [&](const QVariant &) { moved = true; });
    ASSERT_TRUE(waitFor([&] { return moved; }));
    // The move into the trash is itself a logged state request. Later counts build on this number:
    // one more for the deletion, two more for the restore.
    const int changes = int(mailRequests(ep::kState).size());

    ASSERT_NE(openTrash(), nullptr);
    ASSERT_TRUE(waitFor([&] { return trash->fileModelArray().size() >= 4; }));
    EXPECT_EQ(trash->title(), "垃圾箱");
    const int h = platform::Application::sharedApplication().screenSize().height();
    ScreenDriver::tap(trash->navigationItem()->rightBarButtonItem()->button());
    ScreenDriver::settle();
    ASSERT_TRUE(trash->isEditing());
    EXPECT_EQ(trash->editView()->y(), h - 64 - 49);
    // The title stays the same in edit mode, unlike in the collected folder, where it becomes
    // "确定".
    EXPECT_EQ(trash->navigationItem()->rightBarButtonItem()->button()->text(), "编辑");

    // Delete for good: the confirmation first; "取消" sends nothing and keeps the choices.
    const QStringList shown = codesOf(trash->fileModelArray());
    ScreenDriver::tapRow(trash->listView(), {0, 0});
    ScreenDriver::tapRow(trash->listView(), {0, 1});
    ScreenDriver::tap(button(DidDeleteViewController::kDeleteTag));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "提示");
    EXPECT_EQ(alert()->message(), "彻底删除后不可恢复,确定彻底删除么？");
    EXPECT_EQ(alert()->buttonTitles(), (QStringList{"取消", "确定"}));
    // The search is limited to the alert, so a button with the same text elsewhere is not tapped.
    ScreenDriver::tap(ScreenDriver::findOne("取消", alert()));
    ScreenDriver::settle();
    EXPECT_EQ(alert(), nullptr);
    // Time for a request sent by mistake to show up in the log.
    testsupport::settle(100);
    EXPECT_EQ(mailRequests(ep::kState).size(), changes);
    EXPECT_EQ(trash->selectCount(), 2);

    // No rows are tapped again: the two choices that outlived the cancel are the ones deleted now.
    ScreenDriver::tap(button(DidDeleteViewController::kDeleteTag));
    ASSERT_NE(alert(), nullptr);
    ScreenDriver::tap(ScreenDriver::findOne("确定", alert()));
    ASSERT_TRUE(waitForMailRequests(ep::kState, changes + 1));
    auto request = mailRequests(ep::kState).last();
    EXPECT_EQ(refsOf(request), shown.mid(0, 2));
    // The one field carries three changes in these tests: "1" moves to the trash, "2" deletes for
    // good and "0" restores.
    EXPECT_EQ(request.form.value("isdeleted"), "2");
    EXPECT_EQ(request.form.value("userCode"), "U0004");
    ASSERT_TRUE(waitFor([&] { return toasts().contains("删除成功"); }));
    EXPECT_FALSE(trash->isEditing());
    ASSERT_TRUE(waitFor([&] { return !codesOf(trash->fileModelArray()).contains(shown[0]); }));
    // A mail that was merely moved would turn up in one of these lists.
    for (const QVariantMap &folder : {MailRequests::inboxFilter(), MailRequests::trashFilter(), MailRequests::collectedFilter()})
        EXPECT_FALSE(inFolder(folder).contains(shown[1])) << "gone for good";
    passToasts();

    // Restore: at once; the bar slides away and page 1 comes again.
    ASSERT_TRUE(waitFor([&] { return trash->fileModelArray().size() >= 2; }));
    // The successful deletion left edit mode, so it has to be entered again before rows can be
    // chosen.
    trash->editAction();
    ScreenDriver::settle();
    const QStringList rest = codesOf(trash->fileModelArray());
    ScreenDriver::tapRow(trash->listView(), {0, 0});
    ScreenDriver::tapRow(trash->listView(), {0, 1});
    // Counted just before the tap, so that the reload after the restore is told apart from earlier
    // lists.
    const qsizetype lists = mailRequests(ep::kList).size();
    ScreenDriver::tap(button(DidDeleteViewController::kRestoreTag));
    EXPECT_EQ(alert(), nullptr) << "no confirmation";
    ASSERT_TRUE(waitForMailRequests(ep::kState, changes + 2));
    request = mailRequests(ep::kState).last();
    EXPECT_EQ(refsOf(request), rest.mid(0, 2));
    EXPECT_EQ(request.form.value("isdeleted"), "0");
    ASSERT_TRUE(waitFor([&] { return toasts().contains("还原成功"); }));
    EXPECT_FALSE(trash->isEditing());
    ScreenDriver::settle();
    EXPECT_EQ(trash->editView()->y(), h - 64) << "the edit bar slid away";
    EXPECT_EQ(trash->listView()->height(), h - 64);
    ASSERT_TRUE(waitForMailRequests(ep::kList, int(lists) + 1));
    EXPECT_EQ(mailRequests(ep::kList).last().query.value("pageNumber"), "1");
    EXPECT_EQ(mailRequests(ep::kList).last().query.value("isdeleted"), "1");
    ASSERT_TRUE(waitFor([&] { return !codesOf(trash->fileModelArray()).contains(rest[0]); }));
    // A restored mail goes back to the folder it came from, and the trash may hold received as
    // well as sent ones, so both are searched.
    const QStringList back = inFolder(MailRequests::inboxFilter()) + inFolder(MailRequests::sentFilter());
    EXPECT_TRUE(back.contains(rest[0]) && back.contains(rest[1])) << "restored to their folders";
}

TEST_F(TrashTest, AnswersToDeleteAndRestoreAndNothingChosen)
{
    // An empty toast means that none may be left once the change has ended.
    struct Case {
        const char *name;
        int tag;
        Reply reply;
        QString toast;
    };
    // Delete and restore behave alike: result 0 and a missing result give the failure text, an
    // HTTP 500 gives "请求超时", and a result of 2 ends without a word.
    const Case cases[] = {
        {"delete refused", DidDeleteViewController::kDeleteTag, Reply::json(QVariantMap{{"result", 0}}), "删除失败"},
        {"delete without result", DidDeleteViewController::kDeleteTag, Reply::json(QVariantMap{}), "删除失败"},
        {"delete without reply", DidDeleteViewController::kDeleteTag, Reply::json(QVariantMap{}, 500), "请求超时"},
        {"delete, another result", DidDeleteViewController::kDeleteTag, Reply::json(QVariantMap{{"result", 2}}), QString()},
        {"restore refused", DidDeleteViewController::kRestoreTag, Reply::json(QVariantMap{{"result", 0}}), "还原失败"},
        {"restore without result", DidDeleteViewController::kRestoreTag, Reply::json(QVariantMap{}), "还原失败"},
        {"restore without reply", DidDeleteViewController::kRestoreTag, Reply::json(QVariantMap{}, 500), "请求超时"},
        {"restore, another result", DidDeleteViewController::kRestoreTag, Reply::json(QVariantMap{{"result", 2}}), QString()},
    };
    ASSERT_NE(openTrash(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !trash->fileModelArray().isEmpty(); }));
    trash->editAction();

    // Nothing chosen: each says so and nothing is asked or sent.
    const std::pair<int, QString> empties[] = {{DidDeleteViewController::kDeleteTag, "请选择要删除的文件"},
                                               {DidDeleteViewController::kRestoreTag, "请选择要还原的文件"}};
    for (const auto &[tag, text] : empties) {
        SCOPED_TRACE(text.toStdString());
        passToasts();
        ScreenDriver::tap(button(tag));
        EXPECT_TRUE(toasts().contains(text));
        EXPECT_EQ(alert(), nullptr);
    }
    testsupport::settle(100);
    EXPECT_TRUE(mailRequests(ep::kState).isEmpty());

    // One choice serves all eight cases, because none of these answers clears it.
    ScreenDriver::tapRow(trash->listView(), {0, 0});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        passToasts();
        // Slow enough to see the overlay while it runs.
        server().setReply("oa", "POST", ep::kState, c.reply.withDelay(300));
        const qsizetype before = mailRequests(ep::kState).size();
        ScreenDriver::tap(button(c.tag));
        // Only deletion asks first; its request goes out after "确定" is tapped.
        if (c.tag == DidDeleteViewController::kDeleteTag) {
            ASSERT_NE(alert(), nullptr);
            ScreenDriver::tap(ScreenDriver::findOne("确定", alert()));
        }
        const QString running = c.tag == DidDeleteViewController::kDeleteTag ? "正在删除" : "正在还原";
        EXPECT_TRUE(waitFor([&] { return toasts().contains(running); }));
        ASSERT_TRUE(waitForMailRequests(ep::kState, int(before) + 1));
        // The overlay's end shows that the answer has come in; before that, a check for the final
        // toast would be too early.
        ASSERT_TRUE(waitFor([&] { return !toasts().contains(running); }));
        testsupport::settle(150);
        if (!c.toast.isEmpty()) {
            EXPECT_TRUE(toasts().contains(c.toast));
        } else {
            EXPECT_TRUE(toasts().isEmpty()) << toasts().join(",").toStdString();
        }
        EXPECT_TRUE(trash->isEditing()) << "a failure stays in edit mode";
        EXPECT_EQ(trash->selectCount(), 1);
    }
}

} // namespace
