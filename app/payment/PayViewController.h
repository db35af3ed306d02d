#pragma once

#include "core/BaseViewController.h"
#include "payment/IntegralModel.h"

#include "platform/ui/TableView.h"

#include <QList>
#include <QPointer>
#include <memory>

// The points recharge ("充值"), shown as the root of its own presented stack: the packages
// of the education-content server, one row each; a tap orders the package and pays it
// through WeChat Pay, or opens the recharge web page when WeChat is missing. Its back
// button dismisses the whole presented stack.
class PayViewController : public BaseViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit PayViewController(QObject *parent = nullptr);

    platform::TableView *integralTableView() const { return m_integralTableView; }
    QList<std::shared_ptr<IntegralModel>> integralList() const { return m_integralList; }

    void getUserLevelData();
    void afterGetUserLevelData(const QVariant &reply);
    void getIntegralList();
    void afterGetIntegralList(const QVariant &reply);
    void buyWithModel(const std::shared_ptr<IntegralModel> &model);
    void payWithResult(const QVariant &reply);
    void backAction() override;

    // "100积分  ---  ￥10 ".
    static QString rowText(const IntegralModel &model);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_integralList.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void _initBackButton() override {}

private:
    QPointer<platform::TableView> m_integralTableView;
    QList<std::shared_ptr<IntegralModel>> m_integralList;
};
