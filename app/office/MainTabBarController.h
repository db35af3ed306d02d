#pragma once

#include "platform/ui/TabBarController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class BaseViewController;
class TabbarItem;

// The office area's tab bar: the inbox "OA消息", the recent chats "聊天" and the address
// book "通讯录", each the root of its own navigation stack, under custom tab buttons tagged
// 100 + index; the first tab is selected. It becomes the drawer's centre without a
// navigation wrapper, is built anew on every entry and holds no office data.
//
// The tab buttons are the first views on the bar; a screen may add its own views on the bar
// later (the inbox's edit bar), which lie above the buttons and take their touches.
class MainTabBarController : public platform::TabBarController {
    Q_OBJECT
public:
    explicit MainTabBarController(QObject *parent = nullptr);

    QStringList normalImageNames() const { return m_normalImageNames; }
    QStringList selectImageNames() const { return m_selectImageNames; }
    QStringList titles() const { return m_titles; }
    QList<BaseViewController *> viewCtrls() const;
    int lastSelectIndex() const { return m_lastSelectIndex; }
    // The custom tab buttons, in tab order.
    QList<TabbarItem *> tabbarItems() const;

    // A tab button's touch-up-inside: shows its tab and moves the selected look to it.
    void tabItemSelectAction(TabbarItem *item);

protected:
    void viewDidLoad() override;

private:
    void _initViewControllers();
    void _initTabbar();

    QStringList m_normalImageNames;
    QStringList m_selectImageNames;
    QStringList m_titles;
    QList<QPointer<BaseViewController>> m_viewCtrls;
    QList<QPointer<TabbarItem>> m_items;
    int m_lastSelectIndex = 0;
};
