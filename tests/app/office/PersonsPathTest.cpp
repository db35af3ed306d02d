/*
 * Two long journeys through the office mail screens, driven by taps, drags and typed keys, with
 * recorded server requests and toasts as evidence beside the screens. The first calls the login
 * and office opening directly. The second uses the fixture's helpers in the order launch, logIn,
 * openOfficeFromTheLeftMenu, mail work, and logOut before the other member's turn. Opening the
 * office sets the tabs and inbox pointers that later helpers and checks go through, so they must
 * be renewed after a new login. Loads are asynchronous, hence the waits for a model, request or
 * toast before the next step relies on it.
 */
#include "MailTest.h"

#include "office/mail/AttachDetailViewController.h"
#include "office/mail/AttachmentCell.h"
#include "office/mail/AttachmentFiles.h"
#include "office/mail/DidCollectMessageViewController.h"
#include "office/mail/DidDeleteViewController.h"
#include "office/mail/DidSendMessageViewController.h"
#include "office/mail/MessageDetailViewController.h"
#include "office/mail/ReceiveFeedbackViewController.h"
#include "office/mail/SendMessageViewController.h"
#include "account/LoginViewController.h"
#include "account/OfficeGate.h"
#include "core/BaseNavigationController.h"
#include "core/CustomTextView.h"
#include "core/TabbarItem.h"
#include "model/JsonValue.h"
#include "shell/AppDelegate.h"
#include "shell/LeftMenuViewController.h"
#include "shell/RightMenuViewController.h"
#include "shell/RootViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"

#include <QLineEdit>
#include <QPushButton>

using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

// Helpers for a person's single actions, used by the second test. An ASSERT macro returns from the
// function it stands in, so a failing helper ends itself while the test body goes on to its next
// statement. Those macros also need a void function, which is why the helpers that check hand
// their results over in tabs and inbox.
class PersonsPathTest : public MailTest {
protected:
    // The launched application with the first-install prompt answered.
    void launch()
    {
        AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
        ScreenDriver::settle();
        // A prompt shows up as a top presented controller that differs from the root. If nothing
        // is presented, the dismissal is skipped.
        platform::Window *w = ScreenDriver::window();
        if (platform::ViewController *top = w->topPresentedViewController(); top && top != w->rootViewController())
            top->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
    static platform::DrawerController *drawer() { return AppDelegate::shared().drawerController(); }
    static RightMenuViewController *rightMenu()
    {
        // Opened without animation, so settling is enough before the drawer's controller is used.
        // The cast gives null if another kind of controller sits there.
        drawer()->openDrawerSide(platform::DrawerController::Side::Right, false);
        ScreenDriver::settle();
        return qobject_cast<RightMenuViewController *>(drawer()->rightDrawerViewController());
    }
    // From the right menu's header, the login form typed in and sent.
    void logIn(const QString &name)
    {
        ScreenDriver::tapRow(rightMenu()->tableView(), {0, 0});
        ScreenDriver::settle();
        // The cast doubles as a check that the tap on row 0 really brought up the login form.
        auto *login = qobject_cast<LoginViewController *>(ScreenDriver::visibleScreen());
        ASSERT_NE(login, nullptr);
        ScreenDriver::activateWindow();
        // Typed keys add to what a field already holds, so both fields are emptied first; a name
        // left from the previous member would otherwise run into the new one.
        login->nameTextFiled()->clear();
        login->passWordTestFiled()->clear();
        ScreenDriver::click(login->nameTextFiled());
        ScreenDriver::typeKeys(name);
        ScreenDriver::click(login->passWordTestFiled());
        ScreenDriver::typeKeys(QStringLiteral("123456"));
        // The search is limited to the login view, so a button of the same name elsewhere can't be
        // hit.
        ScreenDriver::click(ScreenDriver::findByName(QStringLiteral("loginButton"), login->view()));
        // Two separate waits: the form has to leave the screen, and the user code has to be
        // stored. logOut checks the same user code in reverse.
        ASSERT_TRUE(waitFor([&] { return !qobject_cast<LoginViewController *>(ScreenDriver::visibleScreen()); }));
        ASSERT_TRUE(waitFor([&] { return MailRequests::hasUserCode(); }));
    }
    // The right menu's logout, confirmed.
    void logOut()
    {
        ScreenDriver::tapRow(rightMenu()->tableView(), {0, 1});
        ScreenDriver::settle();
        // The confirmation is looked for inside the last visible alert only. Without the emptiness
        // check, last() would be called on an empty list.
        const auto alerts = platform::AlertView::visibleAlerts();
        ASSERT_FALSE(alerts.isEmpty());
        ScreenDriver::tap(ScreenDriver::findOne(QStringLiteral("确定"), alerts.last()));
        ScreenDriver::settle();
        ASSERT_FALSE(MailRequests::hasUserCode());
    }
    // The left menu's office row; the inbox of the new tab bar with its first page.
    void openOfficeFromTheLeftMenu()
    {
        drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
        ScreenDriver::settle();
        auto *left = qobject_cast<LeftMenuViewController *>(drawer()->leftDrawerViewController());
        ASSERT_NE(left, nullptr);
        ScreenDriver::tapRow(left->tableView(), {0, 9});
        // After a second login, tabs still points at the previous member's tab bar. Comparing
        // against it keeps the wait from ending on that old controller and handing its inbox to
        // the new member.
        ASSERT_TRUE(waitFor([&] {
            auto *t = qobject_cast<MainTabBarController *>(drawer()->centerViewController());
            return t && t != tabs;
        }));
        tabs = qobject_cast<MainTabBarController *>(drawer()->centerViewController());
        // The inbox is the first tab. value(0) yields null on an empty list, which the cast and
        // the assertion below turn into a plain failure.
        inbox = qobject_cast<OAMessageViewController *>(tabs->viewCtrls().value(0));
        ASSERT_NE(inbox, nullptr);
        // Rows alone aren't enough: an overlay still lying on the inbox means its loading has not
        // finished, and the next step is a tap.
        ASSERT_TRUE(waitFor([&] { return !inbox->messageModelArr().isEmpty() && !ScreenDriver::overlays(inbox->view()).size(); }));
    }
    // A row of the inbox's menu; the screen it opens with its opening loads answered.
    void openMenuRow(int row)
    {
        // The inbox must be the screen on show, since its own bar button opens the menu. As the
        // callers' casts show, row 0 leads to composing, 1 to sent mail, 2 to collected mail and 3
        // to the trash.
        ScreenDriver::tap(inbox->navigationItem()->rightBarButtonItem()->button());
        ScreenDriver::tapRow(inbox->popMenu()->tableView(), {0, row});
        ScreenDriver::settle();
        ASSERT_TRUE(waitForAnswers());
    }
    // Types into the compose form the way a person does and sends it.
    void fillAndSend(SendMessageViewController *compose, const QString &subject, const QString &body)
    {
        // The categories are loaded from the server, and row 2 of their menu is tapped further
        // down, so the list has to be there first.
        ASSERT_TRUE(waitFor([&] { return !compose->typearr().isEmpty(); }));
        ScreenDriver::activateWindow();
        if (!subject.isEmpty()) {
            ScreenDriver::click(compose->titleTF());
            ScreenDriver::typeKeys(subject);
        }
        // A text area is a Qt scroll area, which takes mouse events on its viewport; the click
        // goes there to give it the focus for typing.
        ScreenDriver::click(compose->contents()->viewport());
        ScreenDriver::typeKeys(body);
        ScreenDriver::tap(compose->typeBtn());
        ScreenDriver::settle();
        // Row 2 is the third category, the one the second test later reads as "会议" in the
        // receiver's inbox.
        ScreenDriver::tapRow(compose->menu(), {0, 2});
        ScreenDriver::settle();
        // Earlier toasts are put behind before sending, so the success text waited for below
        // belongs to this mail and not to a former one.
        passToasts();
        ScreenDriver::tap(compose->navigationItem()->rightBarButtonItem()->button());
        ASSERT_TRUE(waitFor([&] { return toasts().contains("发送成功"); }));
        passToasts();
    }
    // Goes up one level only. Where several screens lie above the inbox, the tests pop to the root
    // instead.
    void back()
    {
        inboxNav()->popViewControllerAnimated(false);
        ScreenDriver::settle();
    }
    // Keeps the order of the rows, so an index found in the result can be used as a row number for
    // a tap.
    static QStringList codesOfRows(const FileModelList &rows)
    {
        QStringList codes;
        for (const auto &m : rows)
            codes << JsonValue::text(m->fileCode());
        return codes;
    }
    // Searches from the top and returns the first row whose title matches exactly; an empty sender
    // matches whoever wrote it. With titles A, B, A, looking for A gives 0 and for C gives -1. A
    // wait for 0 therefore covers both a missing mail and one that isn't on top yet.
    static int rowOf(const FileModelList &rows, const QString &title, const QString &sender = {})
    {
        for (int i = 0; i < rows.size(); ++i)
            if (JsonValue::text(rows[i]->fileTitle()) == title && (sender.isEmpty() || JsonValue::text(rows[i]->senderName()) == sender))
                return i;
        return -1;
    }
};

// A member of staff from the launched application: logs in as member01, opens the office
// from the home menu, reads the inbox, opens a mail with attachments, downloads and opens
// one, collects the mail, deletes another from its detail, pulls to reload and pages to
// the end.
TEST_F(PersonsPathTest, LogInReadCollectDeleteAndPageThroughTheInbox)
{
    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    ScreenDriver::settle();
    auto *menu = qobject_cast<RootViewController *>(AppDelegate::shared().drawerController()->centerViewController());
    ASSERT_NE(menu, nullptr);
    // The first-install prompt would still be presented over the menu, which has to present the
    // login form next.
    if (menu->presentedViewController()) {
        menu->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
    // Here the form is filled and submitted by direct calls, not by keystrokes; the typed way is
    // covered by the second test through logIn.
    auto *login = new LoginViewController;
    menu->presentViewController(new BaseNavigationController(login), false);
    ScreenDriver::settle();
    login->nameTextFiled()->setText("member01");
    login->passWordTestFiled()->setText("123456");
    login->loginAction();
    // The login form going away is the sign of success, and the office is opened only after that.
    ASSERT_TRUE(waitFor([&] { return !menu->presentedViewController(); }));

    OfficeGate::openOffice(menu);
    ASSERT_TRUE(waitFor([&] {
        return qobject_cast<MainTabBarController *>(AppDelegate::shared().drawerController()->centerViewController());
    }));
    tabs = qobject_cast<MainTabBarController *>(AppDelegate::shared().drawerController()->centerViewController());
    inbox = qobject_cast<OAMessageViewController *>(tabs->viewCtrls().value(0));
    ASSERT_NE(inbox, nullptr);
    // Ten rows make one full page of the inbox.
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(ScreenDriver::visibleScreen(), inbox);
    // The badge is waited for on its own, since an empty one would be read as 0 below and spoil
    // the comparison with unread - 1.
    ASSERT_TRUE(waitFor([&] { return !inbox->tabbarItem()->badgeValue().isEmpty(); }));
    const int unread = inbox->tabbarItem()->badgeValue().toInt();

    // The newest mail has five attachments.
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 0});
    auto *detail = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    // The attachment rows are used next, so all five have to be present before row 3 is fetched.
    ASSERT_TRUE(waitFor([&] { return detail->attachmentModelArr().size() == 5; }));
    auto *pdfRow = qobject_cast<AttachmentCell *>(detail->attachmentTableView()->cellForRowAtIndexPath({0, 3}));
    ASSERT_NE(pdfRow, nullptr);
    // The order matters: the file is downloaded through the cell's button first, and only then
    // does the tap on the row stand for opening it.
    ScreenDriver::tap(pdfRow->downloadBtn());
    ASSERT_TRUE(waitFor([&] { return toasts().contains("下载完成"); }));
    passToasts();
    ScreenDriver::tapRow(detail->attachmentTableView(), {0, 3});
    auto *viewer = qobject_cast<AttachDetailViewController *>(topScreen());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->title(), "应急预案.pdf");
    // Only the viewer is popped. The detail screen stays on the stack, so the detail pointer is
    // still good for collecting.
    inboxNav()->popViewControllerAnimated(false);
    ScreenDriver::settle();

    ScreenDriver::tap(detail->view()->findChild<QPushButton *>("collectButton"));
    ASSERT_TRUE(waitFor([&] { return toasts().contains("收藏成功"); }));
    // isVisibleTo asks whether the mark would show if the detail view did, so the answer doesn't
    // depend on the window being on screen.
    EXPECT_TRUE(detail->isCollectImageView()->isVisibleTo(detail->view()));
    inboxNav()->popViewControllerAnimated(false);
    ScreenDriver::settle();
    // Opened, so read on the server too: the badge comes back one lower.
    ASSERT_TRUE(waitFor([&] { return inbox->tabbarItem()->badgeValue().toInt() == unread - 1; }));

    // Delete another from its detail.
    ASSERT_TRUE(waitForRows(10));
    // The code is kept because it still identifies the mail once deleting has shifted the rows.
    const QString other = inbox->messageModelArr()[2]->fileCode().toString();
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 2});
    detail = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    // The detail has to be loaded before its delete button is used, as the pushed screen is there
    // before its data.
    ASSERT_TRUE(waitFor([&] { return detail->detailModel() != nullptr; }));
    passToasts();
    ScreenDriver::tap(detail->view()->findChild<QPushButton *>("deleteButton"));
    // Both signs are needed: the toast reports the deletion, and the return to the inbox shows
    // that the detail closed itself.
    ASSERT_TRUE(waitFor([&] { return topScreen() == inbox && toasts().contains("删除成功"); }));

    // Pull to reload, then page to the end.
    inbox->messageTableView()->setContentOffset(QPoint(0, 0));
    // A downward drag starts a reload only from the top of the list, so the offset is set back to
    // zero before it.
    inbox->messageTableView()->simulateDrag(QPoint(0, 120));
    ASSERT_TRUE(waitForRows(10));
    // Pages 2 and 3 (ten and five): the short one ends the list.
    for (int i = 0; i < 2; ++i) {
        // The requests are counted before the drag, so the wait is for one more than that,
        // whatever number was sent earlier. Waiting for the footer as well keeps the second drag
        // from falling into a load still running.
        const qsizetype pages = mailRequests(ep::kList).size();
        // Far longer than the list, so the drag passes the bottom edge at whatever height the rows
        // have.
        inbox->messageTableView()->simulateDrag(QPoint(0, -3000));
        ASSERT_TRUE(waitForMailRequests(ep::kList, int(pages) + 1));
        ASSERT_TRUE(waitFor([&] { return !inbox->messageTableView()->refreshFooter()->isRefreshing(); }));
    }
    EXPECT_TRUE(inbox->messageTableView()->refreshFooter()->hasNoMoreData());
    // The model may be ahead of the table; this waits until the table shows as many rows as the
    // model holds.
    ASSERT_TRUE(waitForRows(int(inbox->messageModelArr().size())));
    QStringList shown;
    for (const auto &m : inbox->messageModelArr())
        shown << m->fileCode().toString();
    // The arithmetic is 28 - 2 - 1 = 25, which the pages match with 10 + 10 + 5.
    EXPECT_EQ(shown.size(), 25) << "28 received, 2 in the trash before, 1 deleted now";
    EXPECT_FALSE(shown.contains(other));
    // removeDuplicates returns how many entries it took out, so 0 means no mail was shown on two
    // pages.
    EXPECT_EQ(shown.removeDuplicates(), 0);
}

// Two members of staff in turn on one device: member01 writes to member02 with a category
// and logs out; member02 logs in, reads it and replies; member01 logs back in, reads the
// reply, sees in the sent folder's feedback that member02 received and read the mail, then
// collects the reply, moves it from the collected folder to the trash and restores it.
TEST_F(PersonsPathTest, WriteToAColleagueReadTheReplyThenCollectTrashAndRestoreIt)
{
    const QString subject = QStringLiteral("周五消防演练");
    const QString body = QStringLiteral("请于周五下午三点到操场集合。");
    const QString answer = QStringLiteral("收到，准时参加。");
    // rowOf compares whole titles, so the prefix alone keeps the reply apart from the mail it
    // answers.
    const QString replySubject = QStringLiteral("回复：") + subject;
    launch();
    logIn(QStringLiteral("member01"));
    openOfficeFromTheLeftMenu();

    // member01 writes to member02 with the category "会议".
    openMenuRow(0);
    auto *compose = qobject_cast<SendMessageViewController *>(topScreen());
    ASSERT_NE(compose, nullptr);
    ScreenDriver::tap(compose->addContactsButton());
    ScreenDriver::settle();
    // U0005 is member02's user code, as the sender check on the reply confirms.
    pickMember("ORG0111", "U0005");
    ASSERT_EQ(topScreen(), compose);
    fillAndSend(compose, subject, body);
    // The sender code in the request shows whose login the mail was sent under; after the change
    // of member the same check expects U0005.
    EXPECT_EQ(mailRequests(ep::kSend).last().form.value("senderCode"), "U0004");
    back();
    logOut();

    // member02 finds it, reads it and replies.
    logIn(QStringLiteral("member02"));
    openOfficeFromTheLeftMenu();
    int row = rowOf(inbox->messageModelArr(), subject, QStringLiteral("张老师"));
    // Asserted, not just expected, because the lines below read and tap row 0 directly.
    ASSERT_EQ(row, 0) << "the newest mail";
    EXPECT_EQ(JsonValue::text(inbox->messageModelArr()[0]->categoryName()), "会议");
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 0});
    auto *detail = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitFor([&] { return detail->detailModel() != nullptr; }));
    EXPECT_EQ(detail->contentTextView()->toPlainText(), body);
    ScreenDriver::tap(detail->view()->findChild<QPushButton *>("replyButton"));
    ScreenDriver::settle();
    compose = qobject_cast<SendMessageViewController *>(topScreen());
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->contactTF()->text(), "张老师") << "a reply goes to the sender";
    fillAndSend(compose, replySubject, answer);
    EXPECT_EQ(mailRequests(ep::kSend).last().form.value("senderCode"), "U0005");
    // The compose form was opened from the detail, so more than one screen can lie above the
    // inbox.
    inboxNav()->popToRootViewControllerAnimated(false);
    ScreenDriver::settle();
    logOut();

    // member01 reads the reply.
    logIn(QStringLiteral("member01"));
    openOfficeFromTheLeftMenu();
    row = rowOf(inbox->messageModelArr(), replySubject, QStringLiteral("王老师"));
    ASSERT_EQ(row, 0) << "the reply is the newest mail";
    // The reply's code is its identity from here on: it is looked up by this in the collected
    // folder, the trash and the inbox.
    const QString reply = JsonValue::text(inbox->messageModelArr()[0]->fileCode());
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 0});
    detail = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitFor([&] { return detail->detailModel() != nullptr; }));
    EXPECT_EQ(detail->contentTextView()->toPlainText(), answer);
    back();

    // The sent mail's feedback: member02 received and read it.
    openMenuRow(1);
    auto *sent = qobject_cast<DidSendMessageViewController *>(topScreen());
    ASSERT_NE(sent, nullptr);
    // No sender is given, as the sent folder is searched by subject alone.
    ASSERT_TRUE(waitFor([&] { return rowOf(sent->fileModelArray(), subject) == 0; }));
    ScreenDriver::tapRow(sent->listView(), {0, 0});
    detail = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitFor([&] { return detail->detailModel() != nullptr; }));
    ScreenDriver::tap(detail->feedBackButton());
    ScreenDriver::settle();
    auto *feedback = qobject_cast<ReceiveFeedbackViewController *>(topScreen());
    ASSERT_NE(feedback, nullptr);
    // The mail had a single receiver, so exactly one feedback row is due.
    ASSERT_TRUE(waitFor([&] { return feedback->feedbackModelArray().size() == 1; }));
    EXPECT_EQ(JsonValue::text(feedback->feedbackModelArray()[0]->receiverName()), "王老师");
    // Both marks come from member02's earlier turn, when the mail was loaded and opened. They are
    // compared as text.
    EXPECT_EQ(JsonValue::text(feedback->feedbackModelArray()[0]->isreceived()), "1");
    EXPECT_EQ(JsonValue::text(feedback->feedbackModelArray()[0]->isreaded()), "1");
    inboxNav()->popToRootViewControllerAnimated(false);
    ScreenDriver::settle();

    // Collect the reply from its detail.
    ASSERT_TRUE(waitFor([&] { return rowOf(inbox->messageModelArr(), replySubject, QStringLiteral("王老师")) == 0; }));
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 0});
    detail = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitFor([&] { return detail->detailModel() != nullptr; }));
    passToasts();
    ScreenDriver::tap(detail->view()->findChild<QPushButton *>("collectButton"));
    ASSERT_TRUE(waitFor([&] { return toasts().contains("收藏成功"); }));
    passToasts();
    back();

    // From the collected folder to the trash.
    openMenuRow(2);
    auto *collected = qobject_cast<DidCollectMessageViewController *>(topScreen());
    ASSERT_NE(collected, nullptr);
    ASSERT_TRUE(waitFor([&] { return codesOfRows(collected->messageArr()).contains(reply); }));
    // The position is looked up, since the collected folder may hold other mails before this one.
    const int inCollected = int(codesOfRows(collected->messageArr()).indexOf(reply));
    // The right button comes first, then the row to be chosen, then the delete button, which is
    // found by its tag in the bottom bar.
    ScreenDriver::tap(collected->rightbutton());
    ScreenDriver::tapRow(collected->collectionTableView(), {0, inCollected});
    ScreenDriver::tap(qobject_cast<QPushButton *>(
        platform::ViewTag::viewWithTag(collected->bottomView(), DidCollectMessageViewController::kDeleteTag)));
    ASSERT_TRUE(waitFor([&] { return toasts().contains("删除成功"); }));
    EXPECT_FALSE(codesOfRows(collected->messageArr()).contains(reply));
    passToasts();
    back();
    // An empty list would also satisfy the next wait, so rows must be present before the reply's
    // absence means something.
    ASSERT_TRUE(waitFor([&] { return !inbox->messageModelArr().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return !codesOfRows(inbox->messageModelArr()).contains(reply); })) << "not in the inbox while in the trash";

    // Restore it from the trash: back in the inbox.
    openMenuRow(3);
    auto *trash = qobject_cast<DidDeleteViewController *>(topScreen());
    ASSERT_NE(trash, nullptr);
    ASSERT_TRUE(waitFor([&] { return codesOfRows(trash->fileModelArray()).contains(reply); }));
    ScreenDriver::tap(trash->navigationItem()->rightBarButtonItem()->button());
    // The row is worked out from the trash list just before the tap, again by code and not by a
    // fixed position.
    ScreenDriver::tapRow(trash->listView(), {0, int(codesOfRows(trash->fileModelArray()).indexOf(reply))});
    ScreenDriver::tap(qobject_cast<QPushButton *>(platform::ViewTag::viewWithTag(trash->editView(), DidDeleteViewController::kRestoreTag)));
    ASSERT_TRUE(waitFor([&] { return toasts().contains("还原成功"); }));
    EXPECT_FALSE(trash->isEditing());
    // The row's disappearance gets a wait of its own; the toast alone doesn't prove that the list
    // has been renewed.
    ASSERT_TRUE(waitFor([&] { return !codesOfRows(trash->fileModelArray()).contains(reply); }));
    back();
    // value(0) gives an empty string while the list is empty, so the wait can run through a reload
    // without reading past the end.
    ASSERT_TRUE(waitFor([&] { return codesOfRows(inbox->messageModelArr()).value(0) == reply; })) << "the reply is back at the top";
}

} // namespace
