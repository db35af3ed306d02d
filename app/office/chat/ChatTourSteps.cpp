/*
 * Builds a list of closures that drive the chat screens, with named screenshots in between;
 * nothing happens until the caller runs them. The steps share one ChatTour, kept alive by the
 * closures that hold it. Its pointers turn null when a screen is destroyed, so steps that need a
 * screen check for it and do nothing without it, while the screenshots are still taken. The order
 * matters: the first step makes the tabs in which the address book is found, and a later one opens
 * the conversation that the sending and face steps use.
 */
#include "office/chat/ChatTourSteps.h"

#include "office/MainTabBarController.h"
#include "office/chat/AdderssBookViewController.h"
#include "office/chat/ChatViewController.h"
#include "office/mail/OrganizationCell.h"
#include "shell/AppDelegate.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

namespace {

struct ChatTour {
    QPointer<MainTabBarController> tabs;
    QPointer<ChatViewController> chat;
    // Looked up afresh on each call, at tab index 2; null when the tabs are gone or that place
    // holds another kind of controller.
    AdderssBookViewController *book() const
    {
        return tabs ? qobject_cast<AdderssBookViewController *>(tabs->viewCtrls().value(2)) : nullptr;
    }
};

void dismissAlerts()
{
    // The last button is pressed: an alert with two titles gets index 1.
    for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
        alert->pressButton(alert->buttonTitles().size() - 1);
}

} // namespace

QList<std::function<void()>> ChatTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    auto tour = std::make_shared<ChatTour>();
    // Returns a step and shoots nothing yet. The name is kept as a bare pointer, so it must
    // outlive the list, as string literals do. Prefix "05" gives "05-recent-chats" and then
    // "05a-address-book".
    auto shot = [prefix, shoot](const char *name) {
        return [prefix, shoot, name] { shoot(prefix + QLatin1String(name)); };
    };
    QList<std::function<void()>> out;
    out.append([tour] {
        tour->tabs = new MainTabBarController;
        AppDelegate::shared().drawerController()->setCenterViewController(tour->tabs, false);
        tour->tabs->setSelectedIndex(1);
    });
    out.append(shot("-recent-chats"));
    out.append([tour] {
        if (tour->tabs)
            tour->tabs->setSelectedIndex(2);
    });
    out.append([tour] {
        AdderssBookViewController *book = tour->book();
        if (!book || book->friends().isEmpty())
            return;
        // This header is made only to hand the two click handlers a cell of section 0; the step
        // owns it and deletes it on leaving.
        std::unique_ptr<QWidget> header(book->viewForHeaderInSection(book->addressbookTableView(), 0));
        book->clickSpared(qobject_cast<OrganizationCell *>(header.get()));
        book->clickSelected(qobject_cast<OrganizationCell *>(header.get()));
    });
    out.append(shot("a-address-book"));
    out.append([tour] {
        if (AdderssBookViewController *book = tour->book())
            book->groupChat();
    });
    out.append(shot("b-room-prompt"));
    out.append([tour] {
        // The room prompt opened for the previous picture is put away before the conversation
        // opens.
        dismissAlerts();
        AdderssBookViewController *book = tour->book();
        // value(0) is empty when there is no group at all, so both that and an empty first group
        // leave the chat unset, and the later chat steps do nothing.
        if (!book || book->groupUsers().value(0).isEmpty())
            return;
        book->didSelectRowAtIndexPath(book->addressbookTableView(), {0, 0});
        tour->chat = qobject_cast<ChatViewController *>(book->navigationController()->topViewController());
    });
    out.append([tour] {
        if (!tour->chat)
            return;
        tour->chat->inputTextView()->setPlainText(QStringLiteral("明天上午九点开安全工作会[微笑]"));
        tour->chat->sendMessage();
        // Set before sharePhoto, which presents the picker at once.
        platform::ImagePickerController::setFixture(platform::Images::resourcePath(QStringLiteral("boy.png")));
        tour->chat->sharePhoto();
    });
    // Runs whether or not a chat was opened, so the fixture does not stay set for later users of
    // the picker.
    out.append([] { platform::ImagePickerController::setFixture(std::nullopt); }); // the echoes arrive
    out.append(shot("c-conversation"));
    out.append([tour] {
        if (tour->chat)
            tour->chat->faceButtonAction();
    });
    out.append(shot("d-face-panel"));
    out.append([tour] {
        if (tour->chat)
            tour->chat->hidePanels();
        if (AdderssBookViewController *book = tour->book())
            book->navigationController()->popToRootViewControllerAnimated(false);
    });
    return out;
}
