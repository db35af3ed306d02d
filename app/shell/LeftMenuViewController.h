#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/TableView.h"

#include <QStringList>

// The left drawer: the eleven functions and, second, the advice board. Each row makes its
// function's first screen the drawer's centre; the office row runs the office gate.
class LeftMenuViewController : public BaseViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit LeftMenuViewController(QObject *parent = nullptr);
    ~LeftMenuViewController() override;

    platform::TableView *tableView() const { return m_tableView; }
    QStringList list() const { return m_list; }

    void reloadDatas();
    Q_INVOKABLE void reloadTableview();
    bool isLogin() const;
    void jumpToTabbar();

    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForHeaderInSection(platform::TableView *, int) override { return 1; }
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    platform::TableView *m_tableView = nullptr;
    QStringList m_list;
};
