#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/TableView.h"

#include <QStringList>

namespace platform {
class TabBarController;
}

// The home menu, the first screen: the eleven functions, one row each. Choosing a row makes
// that function's first screen the drawer's centre (the centre swap), which releases the
// home menu. It shows the unread mark of the quick broadcasts and, until a location has
// been set by hand once, asks for one at every launch.
class RootViewController : public BaseViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit RootViewController(QObject *parent = nullptr);
    ~RootViewController() override;

    platform::TableView *tableView() const { return m_tableView; }
    QStringList titleArray() const { return m_titleArray; }
    QStringList imageNameArray() const { return m_imageNameArray; }

    Q_INVOKABLE void reloadTableView();
    Q_INVOKABLE void getIsFirstInstall();
    bool isLogin() const;
    void jumpToTabbar();

    // Wraps the screen in a new navigation stack (unless it is a tab-bar container), makes
    // it the drawer's centre closing an open drawer, and switches the open gestures off.
    static void centerSwap(platform::ViewController *screen);
    // The audio-book tab bar: three image-only tabs, white tint on a green bar.
    static platform::TabBarController *makeAudioBookTabBar();
    // The first screen of a function of the functions table (rows 0 to 10), except the
    // office (8); the audio-book tab bar for row 7.
    static platform::ViewController *makeFunctionScreen(int functionRow);
    static const QStringList &functionTitles();
    static const QStringList &functionIcons();

    int numberOfSectionsInTableView(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForHeaderInSection(platform::TableView *, int) override { return 3; }
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

    // Runs the office row (the office gate).
    static void openOffice(platform::ViewController *presenting);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    platform::TableView *m_tableView = nullptr;
    QStringList m_titleArray;
    QStringList m_imageNameArray;
};
