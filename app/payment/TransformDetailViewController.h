#pragma once

#include "core/BaseViewController.h"
#include "payment/TransformDetailModel.h"

#include "platform/ui/TableView.h"

#include <QList>
#include <QLabel>
#include <QPointer>
#include <memory>


// The user's points statement ("交易明细"): one page of up to 100 entries, in the server's
// order, 66 points a row; a statement without entries shows the tip instead of the table.
// Loaded once; no reply leaves the screen as it is.
class TransformDetailViewController : public BaseViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit TransformDetailViewController(QObject *parent = nullptr);

    platform::TableView *tableView() const { return m_tableView; }
    QLabel *tipLabel() const { return m_tipLabel; }
    QList<std::shared_ptr<TransformDetailModel>> integralList() const { return m_integralList; }

    void loadIntegralList();
    void afterLoadIntegralList(const QVariant &reply);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_integralList.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return 66; }

protected:
    void viewDidLoad() override;

private:
    QPointer<platform::TableView> m_tableView;
    QPointer<QLabel> m_tipLabel;
    QList<std::shared_ptr<TransformDetailModel>> m_integralList;
};
