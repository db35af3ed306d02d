/*
 * Builds a list of small steps that drive the mail screens through their own public methods and
 * call `shoot` between them. Nothing runs while the list is built; the steps share one tour
 * object, which the first step fills with a new tab bar, so they must run in order. Each later
 * step looks up the screen it needs at that moment and does nothing when another screen is on top.
 * Empty steps only give a reply or a drawing time to arrive. Shots are taken regardless, so a
 * skipped action shows up as a picture of the wrong state.
 */
#include "office/mail/MailTourSteps.h"

#include "office/MainTabBarController.h"
#include "office/mail/AddContactViewController.h"
#include "office/mail/AttachmentCell.h"
#include "office/mail/DidCollectMessageViewController.h"
#include "office/mail/MailFolderViewController.h"
#include "office/mail/OrganizationCell.h"
#include "office/mail/ReceiveFeedbackViewController.h"
#include "office/mail/SendMessageViewController.h"
#include "office/mail/MessageDetailViewController.h"
#include "office/mail/OAMessageViewController.h"
#include "shell/AppDelegate.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>
#include <memory>

namespace {

// The shared state of the tour. Only the tab bar is remembered, through a QPointer that turns null
// when it is destroyed; the inbox, its navigation stack and the top screen are worked out afresh
// on each call. Each stage answers null when the one before it is missing or of another class.
struct MailTour {
    QPointer<MainTabBarController> tabs;
    OAMessageViewController *inbox() const
    {
        return tabs ? qobject_cast<OAMessageViewController *>(tabs->viewCtrls().value(0)) : nullptr;
    }
    platform::NavigationController *nav() const { return inbox() ? inbox()->navigationController() : nullptr; }
    template <typename Screen>
    Screen *top() const
    {
        return nav() ? qobject_cast<Screen *>(nav()->topViewController()) : nullptr;
    }
};

} // namespace

QList<std::function<void()>> MailTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    auto tour = std::make_shared<MailTour>();
    // Only the pointer of `name` is captured, so it must outlive the steps, as string literals do.
    // The prefix is joined directly: "05" gives "05-inbox" and "05a-inbox-menu".
    auto shot = [prefix, shoot](const char *name) {
        return [prefix, shoot, name] { shoot(prefix + QLatin1String(name)); };
    };
    // Finds the inbox when the step runs, not when it is made: at that earlier time no tab bar
    // exists.
    auto inboxDo = [tour](std::function<void(OAMessageViewController *)> f) {
        return [tour, f] {
            if (OAMessageViewController *inbox = tour->inbox())
                f(inbox);
        };
    };
    QList<std::function<void()>> out;
    out.append([tour] {
        tour->tabs = new MainTabBarController;
        AppDelegate::shared().drawerController()->setCenterViewController(tour->tabs, false);
    });
    out.append([] {}); // the first page arrives
    out.append(shot("-inbox"));
    out.append(inboxDo([](OAMessageViewController *inbox) { inbox->showMenu(); }));
    out.append(shot("a-inbox-menu"));
    out.append(inboxDo([](OAMessageViewController *inbox) {
        inbox->menuViewDidSelectRowAtIndex(4);
        for (int row : {1, 3})
            inbox->messageTableView()->tapRowAtIndexPath({0, row});
    }));
    out.append(shot("b-inbox-edit"));
    out.append(inboxDo([](OAMessageViewController *inbox) {
        // Edit mode has to end first, since a touch in it chooses a mail instead of opening it.
        inbox->cancel();
        inbox->messageTableView()->setContentOffset(QPoint(0, 0));
        inbox->messageTableView()->tapRowAtIndexPath({0, 0});
    }));
    out.append([tour] {
        if (auto *detail = tour->top<MessageDetailViewController>()) {
            const auto attachments = detail->attachmentModelArr();
            // The HTML page: the second attachment of the first demo mail.
            if (attachments.size() > 1)
                detail->downloadAttachWithModel(attachments[1], nullptr);
        }
    });
    out.append(shot("c-mail-detail"));
    out.append([tour] {
        // Row 1 is the attachment the earlier step downloaded; with fewer than two attachments
        // both steps do nothing.
        if (auto *detail = tour->top<MessageDetailViewController>(); detail && detail->attachmentModelArr().size() > 1)
            detail->attachmentTableView()->tapRowAtIndexPath({0, 1});
    });
    out.append([] {}); // the web engine draws the page
    out.append([] {});
    out.append(shot("d-attachment"));
    auto toInbox = [tour] {
        // Not animated, so the inbox is the top screen again as soon as the step returns.
        if (platform::NavigationController *nav = tour->nav())
            nav->popToRootViewControllerAnimated(false);
    };
    out.append(toInbox);
    out.append(inboxDo([](OAMessageViewController *inbox) { inbox->menuViewDidSelectRowAtIndex(0); }));
    out.append([] {}); // the categories arrive
    out.append([tour] {
        if (auto *compose = tour->top<SendMessageViewController>())
            compose->typeBtn()->click();
    });
    out.append(shot("e-compose-categories"));
    out.append([tour] {
        if (auto *compose = tour->top<SendMessageViewController>()) {
            compose->typeBtn()->click();
            compose->addContacts();
        }
    });
    out.append([] {}); // the top nodes arrive
    out.append([tour] {
        // The first section opened (its members load) and marked.
        if (auto *picker = tour->top<AddContactViewController>(); picker && !picker->headerModelArr().isEmpty()) {
            // The header is requested directly from the picker, and this step owns it: it is
            // deleted at the end of the block, after both clicks have used it.
            std::unique_ptr<QWidget> header(picker->viewForHeaderInSection(picker->contactTableView(), 0));
            picker->clickSpared(qobject_cast<OrganizationCell *>(header.get()));
            picker->clickSelected(qobject_cast<OrganizationCell *>(header.get()));
        }
    });
    out.append([] {});
    out.append(shot("f-recipient-tree"));
    out.append(toInbox);
    out.append([tour] {
        // member01's demo mail to a whole grade group, some of whom have read it.
        if (platform::NavigationController *nav = tour->nav()) {
            // A stand-alone record with only its file code set, handed over before the push so
            // that the screen has its mail by the time it is shown.
            auto mail = std::make_shared<FileModel>();
            mail->setFileCode(QStringLiteral("F0031"));
            auto *feedback = new ReceiveFeedbackViewController;
            feedback->setFileModel(mail);
            nav->pushViewController(feedback, false);
        }
    });
    out.append([] {}); // the first page arrives
    out.append([tour] {
        if (auto *feedback = tour->top<ReceiveFeedbackViewController>())
            feedback->selectReceiveState();
    });
    out.append(shot("g-feedback-filter"));
    out.append(toInbox);
    // The sent folder and the trash in edit mode with their first row chosen; the collected
    // folder likewise, its bar over the list's end.
    auto folder = [&out, tour, inboxDo, shot, toInbox](int menuRow, const char *name, std::function<void(platform::ViewController *)> edit) {
        out.append(inboxDo([menuRow](OAMessageViewController *inbox) { inbox->menuViewDidSelectRowAtIndex(menuRow); }));
        out.append([] {}); // the first page arrives
        out.append([tour, edit] {
            if (platform::NavigationController *nav = tour->nav())
                edit(nav->topViewController());
        });
        out.append(shot(name));
        out.append(toInbox);
    };
    auto editFolder = [](platform::ViewController *screen) {
        // An empty folder is left out of edit mode, as it has no first row to choose; its shot is
        // still taken.
        if (auto *f = qobject_cast<MailFolderViewController *>(screen); f && !f->fileModelArray().isEmpty()) {
            f->editAction();
            f->listView()->tapRowAtIndexPath({0, 0});
        }
    };
    folder(1, "h-sent-folder", editFolder);
    // This screen is reached through its own class and accessors, so it needs an edit function of
    // its own.
    folder(2, "i-collected-folder", [](platform::ViewController *screen) {
        if (auto *f = qobject_cast<DidCollectMessageViewController *>(screen); f && !f->messageArr().isEmpty()) {
            f->rightbtn();
            f->collectionTableView()->tapRowAtIndexPath({0, 0});
        }
    });
    folder(3, "j-trash", editFolder);
    return out;
}
