#include "office/MainTabBarController.h"

#include "office/chat/AdderssBookViewController.h"
#include "office/chat/RosterViewController.h"
#include "office/mail/OAMessageViewController.h"
#include "core/BaseNavigationController.h"
#include "core/DrawerButtons.h"
#include "core/TabbarItem.h"

#include "platform/ui/Images.h"
#include "platform/ui/ViewTag.h"

#include <QToolButton>

MainTabBarController::MainTabBarController(QObject *parent) : TabBarController(parent) {}

void MainTabBarController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    QList<BaseViewController *> roots = {new OAMessageViewController, new RosterViewController,
                                         new AdderssBookViewController};
    const QStringList titles = {QStringLiteral("OA消息"), QStringLiteral("聊天"), QStringLiteral("通讯录")};
    const QStringList icons = {QStringLiteral("OA消息.png"), QStringLiteral("聊天.png"), QStringLiteral("通讯录.png")};
    const QStringList selectedIcons = {QStringLiteral("OA消息选中.png"), QStringLiteral("聊天选中.png"),
                                       QStringLiteral("通讯录选中.png")};
    QList<platform::ViewController *> navs;
    for (BaseViewController *root : roots) {
        // The way back out: the left menu, as on the other functions' first screens.
        DrawerButtons::addLeft(root);
        navs.append(new BaseNavigationController(root));
    }
    setViewControllers(navs);
    // Custom tab buttons over the bar.
    QWidget *bar = tabBar();
    for (QWidget *b : tabButtons())
        b->hide();
    const int w = bar->width() / 3;
    for (int i = 0; i < 3; ++i) {
        auto *item = new TabbarItem(QRect(i * w, 0, w, kBarHeight), bar);
        platform::ViewTag::setTag(item, 100 + i);
        item->setObjectName(QStringLiteral("tabbarItem%1").arg(i));
        item->setImage(platform::Images::named(icons[i]));
        item->setSelectedImage(platform::Images::named(selectedIcons[i]));
        item->setTitle(titles[i]);
        item->setUnSelectTitleColor(QColor(146, 146, 146));
        item->setSelectTitleColor(QColor(255, 128, 0));
        item->show();
        connect(item, &TabbarItem::clicked, this, [this, i] { selectTab(i); });
        roots[i]->setTabbarItem(item);
        m_items.append(item);
    }
    selectTab(0);
}

void MainTabBarController::selectTab(int index)
{
    setSelectedIndex(index);
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setIsSelected(i == index);
}
