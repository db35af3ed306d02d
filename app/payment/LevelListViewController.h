#pragma once

#include "core/BaseViewController.h"
#include "payment/LevelModel.h"

#include "platform/ui/TableView.h"

#include <QList>
#include <QPointer>
#include <memory>

// The member levels ("会员等级") of the education-content server, one 44-point row each on
// the top, middle and bottom pictures of a rounded table. Loaded once; a failed or empty
// reply leaves the screen as it is.
class LevelListViewController : public BaseViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit LevelListViewController(QObject *parent = nullptr);

    platform::TableView *tableView() const { return m_tableView; }
    QList<std::shared_ptr<LevelModel>> levelList() const { return m_levelList; }

    void loadVipLevelList();
    void afterLoadVipLevelList(const QVariant &reply);
    // The 60 × 30 "充值" button on the right of the bar; the screen does not add it itself.
    void setUpBarButton();
    // The points recharge, presented in its own stack.
    void pay();

    // The row's background picture: the first row's top, the last row's bottom, the middle.
    static QString backgroundImageName(int row, int rowCount);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_levelList.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return 44; }

protected:
    void viewDidLoad() override;

private:
    QPointer<platform::TableView> m_tableView;
    QList<std::shared_ptr<LevelModel>> m_levelList;
};
