#pragma once

#include "platform/ui/TabBarController.h"

#include <QList>

class TabbarItem;

// The office area's tab bar: the inbox "OA消息", the recent chats "聊天" and the address
// book "通讯录", each the root of its own navigation stack, with custom tab buttons; the
// first tab is selected. It becomes the drawer's centre without a navigation wrapper.
class MainTabBarController : public platform::TabBarController {
    Q_OBJECT
public:
    explicit MainTabBarController(QObject *parent = nullptr);

    QList<TabbarItem *> tabbarItems() const { return m_items; }

protected:
    void viewDidLoad() override;

private:
    void selectTab(int index);
    QList<TabbarItem *> m_items;
};
