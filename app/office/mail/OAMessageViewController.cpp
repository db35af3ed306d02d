/*
 * Builds the inbox screen on top of the mail folder base, which supplies the list, paging and edit
 * bar that are used here. Setup makes the empty-folder notice, the list, a dim layer with the
 * pop-up menu, and an edit bar parked below the tab buttons. Each appearance with a login loads
 * the unread count and the first page, and the base calls back through firstPageShown and
 * openMail. Menu rows either push another mail screen or switch edit mode.
 */
#include "office/mail/OAMessageViewController.h"

#include "office/mail/DidCollectMessageViewController.h"
#include "office/mail/DidDeleteViewController.h"
#include "office/mail/DidSendMessageViewController.h"
#include "office/mail/MenuView.h"
#include "office/mail/MessageDetailViewController.h"
#include "office/mail/MessageListCell.h"
#include "office/mail/SendMessageViewController.h"
#include "core/DrawerButtons.h"
#include "core/TabbarItem.h"
#include "model/JsonValue.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewTag.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMessageBarHeight = 49;

} // namespace

OAMessageViewController::OAMessageViewController(QObject *parent) : MailFolderViewController(parent) {}

OAMessageViewController::~OAMessageViewController()
{
    // The edit bar lives on the tab bar, which may outlive this screen by a moment.
    if (QWidget *bar = editView())
        bar->deleteLater();
}

QStringList OAMessageViewController::menuTitles()
{
    // The order counts: menuViewDidSelectRowAtIndex acts on the row number, so moving or inserting
    // a title means renumbering its cases.
    return {QStringLiteral("写邮件"), QStringLiteral("发件箱"), QStringLiteral("收    藏"), QStringLiteral("垃圾箱"),
            QStringLiteral("编    辑")};
}

void OAMessageViewController::viewDidLoad()
{
    MailFolderViewController::viewDidLoad();
    setTitle(QStringLiteral("收件箱"));
    setupMenuButton();
    initViews();
}

void OAMessageViewController::setupMenuButton()
{
    DrawerButtons::addLeft(this, QStringLiteral("home.png"));
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("功能.png")), QStringLiteral("menuButton"), this, [this] { showMenu(); }));
}

void OAMessageViewController::initViews()
{
    const int w = screenWidth();
    // The list, the empty notice and the dim layer all take this frame, which leaves the bottom 49
    // points to the tab bar.
    const QRect listFrame(0, 0, w, screenHeight() - 64 - kMessageBarHeight);

    m_noMessageBgView = new QWidget(view());
    m_noMessageBgView->setObjectName(QStringLiteral("noMessageBgView"));
    m_noMessageBgView->setGeometry(listFrame);
    auto *empty = new QLabel(QStringLiteral("暂无邮件"), m_noMessageBgView);
    empty->setObjectName(QStringLiteral("noMessageLabel"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setGeometry(0, listFrame.height() / 3, w, 30);
    // Hidden until a first page proves empty, so the notice doesn't flash up while the first load
    // is still running.
    m_noMessageBgView->hide();

    makeList(listFrame, QStringLiteral("messageTableView"));

    m_menuView = new QWidget(view());
    m_menuView->setObjectName(QStringLiteral("menuLayer"));
    m_menuView->setGeometry(listFrame);
    m_menuView->setAttribute(Qt::WA_StyledBackground);
    m_menuView->setStyleSheet(QStringLiteral("#menuLayer{background-color: rgba(0, 0, 0, 26);}"));
    // Presses on the layer arrive in eventFilter, which closes the menu.
    m_menuView->installEventFilter(this);
    m_popMenu = new MenuView(QRect(w - 140, -5, 130, 200), m_menuView);
    m_popMenu->setDelegate(this);
    m_popMenu->setDataList(menuTitles());
    // Hiding the layer hides the pop-up list too, as its child; showMenu therefore switches only
    // the layer.
    m_menuView->hide();

    // The bar starts one bar height down, at y 49, which puts it just below the tab bar's 49
    // points. Edit mode slides it up to y 0, over the tab buttons, and leaving edit mode slides it
    // back.
    QWidget *bar = makeEditBar(nullptr, QRect(0, kMessageBarHeight, w, kMessageBarHeight), selectDeleteCancel());
    if (platform::TabBarController *tabs = tabBarController()) {
        bar->setParent(tabs->tabBar());
        // Setting a new parent moves a widget to the parent's origin and hides it, so the place
        // must be set again and the bar shown explicitly.
        bar->setGeometry(0, kMessageBarHeight, w, kMessageBarHeight);
        bar->show();
    }
}

void OAMessageViewController::viewWillAppear(bool animated)
{
    MailFolderViewController::viewWillAppear(animated);
    // Screens pushed from here may have hidden the tab bar, so it is brought back before the login
    // check can end this method early.
    if (platform::TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(false);
    if (!ensureLogin())
        return;
    loadUnreadMessage();
    loadMessageForReceive();
}

void OAMessageViewController::loadMessageForReceive() { loadFirstPage(QStringLiteral("正在加载"), QStringLiteral("请求超时")); }

void OAMessageViewController::loadNewMessageForReceive()
{
    // Pulling down also refreshes the badge, since newly arrived mail changes the unread count as
    // well as the list.
    loadNewPage();
    loadUnreadMessage();
}

void OAMessageViewController::loadMoreMessageForReceive() { loadNextPage(); }

void OAMessageViewController::firstPageShown()
{
    // Exactly one of the list and the notice is visible after a first page, judged by the rows the
    // folder now holds.
    const bool any = !fileModelArray().isEmpty();
    listView()->setVisible(any);
    m_noMessageBgView->setVisible(!any);
}

void OAMessageViewController::loadUnreadMessage()
{
    if (!ensureLogin())
        return;
    // The reply may come after the screen is gone; the guarded pointer is then null and the reply
    // is dropped. An invalid reply leaves the old badge as it was.
    QPointer<OAMessageViewController> self(this);
    MailRequests::getUnreadFileNum([self](const QVariant &reply) {
        if (self && reply.isValid())
            self->afterLoadUnreadMessage(reply);
    });
}

void OAMessageViewController::afterLoadUnreadMessage(const QVariant &reply)
{
    TabbarItem *item = tabbarItem();
    if (!item)
        return;
    const qint64 n = JsonValue::intValue(reply.toMap().value(QStringLiteral("unreadNum")));
    // A count of 3 sets the text "3"; zero or less sets an empty text, so no "0" is written on the
    // tab button.
    item->setBadgeValue(n > 0 ? QString::number(n) : QString());
}

void OAMessageViewController::openMail(const std::shared_ptr<FileModel> &model, platform::IndexPath ip)
{
    auto *detail = new MessageDetailViewController;
    detail->setFileModel(model);
    detail->setFileType(QStringLiteral("R"));
    // An unread mail is marked read at once in the shared model and in its visible cell, so the
    // list is right without a reload. The cast gives null when there is no such cell on hand, and
    // then only the model changes.
    if (JsonValue::text(model->isreaded()) == QStringLiteral("0")) {
        model->setIsreaded(QStringLiteral("1"));
        if (auto *cell = qobject_cast<MessageListCell *>(listView()->cellForRowAtIndexPath(ip)))
            cell->isReadIcon()->hide();
    }
    navigationController()->pushViewController(detail, true);
}

// Works as a switch: the same bar button opens the menu and closes it again.
void OAMessageViewController::showMenu() { m_menuView->setVisible(m_menuView->isHidden()); }

bool OAMessageViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A touch on the dim layer outside the pop-up list closes the menu.
    if (event->type() == QEvent::MouseButtonPress && watched == m_menuView && m_menuView->isVisible()) {
        m_menuView->hide();
        // The press is used up here and goes no further than closing the menu.
        return true;
    }
    return BaseViewController::eventFilter(watched, event);
}

void OAMessageViewController::menuViewDidSelectRowAtIndex(int index)
{
    // Closed before the row is acted on, so the menu is not still open when the user returns from
    // a pushed screen.
    m_menuView->hide();
    // Row numbers follow menuTitles(): 0 composes, 1 to 3 open the sent, collected and trash
    // folders, and 4 switches edit mode.
    switch (index) {
    case 0:
        sendMessage();
        break;
    case 1:
        didSendMessage();
        break;
    case 2:
        didCollectMessage();
        break;
    case 3:
        didDeleteMesssage();
        break;
    case 4:
        editMesssage();
        break;
    default:
        break;
    }
}

void OAMessageViewController::sendMessage() { navigationController()->pushViewController(new SendMessageViewController, true); }

void OAMessageViewController::didSendMessage()
{
    navigationController()->pushViewController(new DidSendMessageViewController, true);
}

void OAMessageViewController::didCollectMessage()
{
    navigationController()->pushViewController(new DidCollectMessageViewController, true);
}

void OAMessageViewController::didDeleteMesssage()
{
    navigationController()->pushViewController(new DidDeleteViewController, true);
}

void OAMessageViewController::editMesssage()
{
    // The same menu row enters and leaves edit mode, depending on the current state.
    if (isEditing())
        hideEditView();
    else
        showEditView();
}

void OAMessageViewController::showEditView()
{
    listView()->setEditing(true, true);
    // The visible rows are built again so that they are drawn for the new mode; hideEditView does
    // the same on the way back.
    listView()->reloadData();
    slide(editView(), QPoint(0, 0));
}

void OAMessageViewController::hideEditView()
{
    listView()->setEditing(false, true);
    listView()->reloadData();
    slide(editView(), QPoint(0, kMessageBarHeight));
}
