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

namespace {
constexpr int kFirstTag = 100;
const QColor kOrange(255, 128, 0);
const QColor kGrey(128, 128, 128);
} // namespace

MainTabBarController::MainTabBarController(QObject *parent) : TabBarController(parent) {}

QList<BaseViewController *> MainTabBarController::viewCtrls() const
{
    QList<BaseViewController *> out;
    for (const auto &vc : m_viewCtrls)
        out.append(vc.data());
    return out;
}

QList<TabbarItem *> MainTabBarController::tabbarItems() const
{
    QList<TabbarItem *> out;
    for (const auto &item : m_items)
        out.append(item.data());
    return out;
}

void MainTabBarController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    _initViewControllers();
    _initTabbar();
}

void MainTabBarController::_initViewControllers()
{
    m_viewCtrls = {new OAMessageViewController, new RosterViewController, new AdderssBookViewController};
    QList<platform::ViewController *> navs;
    for (const auto &root : m_viewCtrls) {
        // The way back out: the left menu, as on the other functions' first screens.
        DrawerButtons::addLeft(root);
        navs.append(new BaseNavigationController(root));
    }
    setViewControllers(navs);
    setSelectedIndex(0);
    m_lastSelectIndex = 0;
    view()->setAutoFillBackground(true);
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    view()->setPalette(pal);
}

void MainTabBarController::_initTabbar()
{
    m_normalImageNames = {QStringLiteral("OA消息选中前.png"), QStringLiteral("聊天选中前.png"), QStringLiteral("通讯录选中前.png")};
    m_selectImageNames = {QStringLiteral("OA消息选中后.png"), QStringLiteral("聊天选中后.png"), QStringLiteral("通讯录选中后.png")};
    m_titles = {QStringLiteral("OA消息"), QStringLiteral("聊天"), QStringLiteral("通讯录")};
    // The system's own tab buttons give way to the custom ones (they are the only views on
    // the bar yet: no tab screen has loaded its view).
    QWidget *bar = tabBar();
    for (QWidget *b : tabButtons())
        b->hide();
    const int width = bar->width() / int(m_normalImageNames.size());
    const int height = bar->height();
    for (int i = 0; i < m_normalImageNames.size(); ++i) {
        auto *item = new TabbarItem(QRect(i * width, 0, width, height), bar);
        platform::ViewTag::setTag(item, kFirstTag + i);
        item->setObjectName(QStringLiteral("tabbarItem%1").arg(i));
        item->setSelectedImage(platform::Images::named(m_selectImageNames[i]));
        item->setImage(platform::Images::named(m_normalImageNames[i]));
        item->setTitle(m_titles[i]);
        item->setSelectTitleColor(kOrange);
        item->setUnSelectTitleColor(kGrey);
        if (i == 0)
            item->setIsSelected(true);
        connect(item, &TabbarItem::clicked, this, [this, item] { tabItemSelectAction(item); });
        if (BaseViewController *root = m_viewCtrls.value(i))
            root->setTabbarItem(item);
        item->show();
        m_items.append(item);
    }
    // The tab buttons come first on the bar, whatever a tab screen put there while loading
    // (the inbox's edit bar): first in the tag search, below such views on screen.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i)
        m_items[i]->lower();
}

void MainTabBarController::tabItemSelectAction(TabbarItem *item)
{
    const int index = platform::ViewTag::tag(item) - kFirstTag;
    setSelectedIndex(index);
    // The first view with the last tab's tag, depth first from the bar: the tab buttons came
    // first, so the edit bar's buttons (tags 99 to 101) are never taken for them.
    if (auto *last = qobject_cast<TabbarItem *>(platform::ViewTag::viewWithTag(tabBar(), m_lastSelectIndex + kFirstTag)))
        last->setIsSelected(false);
    item->setIsSelected(true);
    m_lastSelectIndex = index;
}
