#include "MailTest.h"

#include "office/mail/AttachDetailViewController.h"
#include "office/mail/AttachmentCell.h"
#include "office/mail/AttachmentFiles.h"
#include "office/mail/MessageDetailViewController.h"
#include "account/LoginViewController.h"
#include "account/OfficeGate.h"
#include "core/BaseNavigationController.h"
#include "core/TabbarItem.h"
#include "shell/AppDelegate.h"
#include "shell/RootViewController.h"

#include "platform/ui/DrawerController.h"

#include <QLineEdit>
#include <QPushButton>

using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

class PersonsPathTest : public MailTest {};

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
    if (menu->presentedViewController()) {
        menu->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
    auto *login = new LoginViewController;
    menu->presentViewController(new BaseNavigationController(login), false);
    ScreenDriver::settle();
    login->nameTextFiled()->setText("member01");
    login->passWordTestFiled()->setText("123456");
    login->loginAction();
    ASSERT_TRUE(waitFor([&] { return !menu->presentedViewController(); }));

    OfficeGate::openOffice(menu);
    ASSERT_TRUE(waitFor([&] {
        return qobject_cast<MainTabBarController *>(AppDelegate::shared().drawerController()->centerViewController());
    }));
    tabs = qobject_cast<MainTabBarController *>(AppDelegate::shared().drawerController()->centerViewController());
    inbox = qobject_cast<OAMessageViewController *>(tabs->viewCtrls().value(0));
    ASSERT_NE(inbox, nullptr);
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(ScreenDriver::visibleScreen(), inbox);
    ASSERT_TRUE(waitFor([&] { return !inbox->tabbarItem()->badgeValue().isEmpty(); }));
    const int unread = inbox->tabbarItem()->badgeValue().toInt();

    // The newest mail has five attachments.
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 0});
    auto *detail = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitFor([&] { return detail->attachmentModelArr().size() == 5; }));
    auto *pdfRow = qobject_cast<AttachmentCell *>(detail->attachmentTableView()->cellForRowAtIndexPath({0, 3}));
    ASSERT_NE(pdfRow, nullptr);
    ScreenDriver::tap(pdfRow->downloadBtn());
    ASSERT_TRUE(waitFor([&] { return toasts().contains("下载完成"); }));
    passToasts();
    ScreenDriver::tapRow(detail->attachmentTableView(), {0, 3});
    auto *viewer = qobject_cast<AttachDetailViewController *>(topScreen());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->title(), "应急预案.pdf");
    inboxNav()->popViewControllerAnimated(false);
    ScreenDriver::settle();

    ScreenDriver::tap(detail->view()->findChild<QPushButton *>("collectButton"));
    ASSERT_TRUE(waitFor([&] { return toasts().contains("收藏成功"); }));
    EXPECT_TRUE(detail->isCollectImageView()->isVisibleTo(detail->view()));
    inboxNav()->popViewControllerAnimated(false);
    ScreenDriver::settle();
    // Opened, so read on the server too: the badge comes back one lower.
    ASSERT_TRUE(waitFor([&] { return inbox->tabbarItem()->badgeValue().toInt() == unread - 1; }));

    // Delete another from its detail.
    ASSERT_TRUE(waitForRows(10));
    const QString other = inbox->messageModelArr()[2]->fileCode().toString();
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 2});
    detail = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitFor([&] { return detail->detailModel() != nullptr; }));
    passToasts();
    ScreenDriver::tap(detail->view()->findChild<QPushButton *>("deleteButton"));
    ASSERT_TRUE(waitFor([&] { return topScreen() == inbox && toasts().contains("删除成功"); }));

    // Pull to reload, then page to the end.
    inbox->messageTableView()->setContentOffset(QPoint(0, 0));
    inbox->messageTableView()->simulateDrag(QPoint(0, 120));
    ASSERT_TRUE(waitForRows(10));
    for (int i = 0; i < 4; ++i) {
        const qsizetype pages = mailRequests(ep::kList).size();
        inbox->messageTableView()->simulateDrag(QPoint(0, -3000));
        ASSERT_TRUE(waitForMailRequests(ep::kList, int(pages) + 1));
        ASSERT_TRUE(waitFor([&] { return !inbox->messageTableView()->refreshFooter()->isRefreshing(); }));
    }
    ASSERT_TRUE(waitForRows(int(inbox->messageModelArr().size())));
    QStringList shown;
    for (const auto &m : inbox->messageModelArr())
        shown << m->fileCode().toString();
    EXPECT_EQ(shown.size(), 25) << "28 received, 2 in the trash before, 1 deleted now";
    EXPECT_FALSE(shown.contains(other));
    EXPECT_EQ(shown.removeDuplicates(), 0);
}

} // namespace
