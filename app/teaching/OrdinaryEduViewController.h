#pragma once

#include "core/BaseViewController.h"
#include "model/ColumnModel.h"

#include <QPointer>
#include <memory>
#include "teaching/ChildTableView.h"


// The plain item list of a column: 30 items a page with their titles and prices, the next
// page on pulling up at the end until a page comes back shorter; rows open nothing. The bottom bar opens the column's collected ("收藏") and
// downloaded ("下载") items.
class OrdinaryEduViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit OrdinaryEduViewController(QObject *parent = nullptr);

    std::shared_ptr<ColumnModel> columnModel() const { return m_columnModel; }
    void setColumnModel(const std::shared_ptr<ColumnModel> &column) { m_columnModel = column; }
    ChildTableView *tableView() const { return m_tableView; }

    void _loadData();
    void loadMoreData();
    int page() const { return m_page; }
    void _afterLoadData(const QVariant &reply);
    void buttonAction(int tag);

protected:
    void viewDidLoad() override;

private:
    void _initTableView();
    void _initBottomView();

    std::shared_ptr<ColumnModel> m_columnModel;
    QPointer<ChildTableView> m_tableView;
    int m_page = 1;
};
