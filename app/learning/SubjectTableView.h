#pragma once

#include "learning/SubjectModel.h"

#include "platform/ui/TableView.h"

#include <memory>

// The activity list: one row per subject and, last, the row that leads to the past
// activities. Its own data source and delegate; the owner sets dataList and reloads.
class SubjectTableView : public platform::TableView,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kHistoryRowHeight = 40;
    explicit SubjectTableView(QWidget *parent = nullptr);

    QList<std::shared_ptr<SubjectModel>> &dataList() { return m_dataList; }
    void setDataList(QList<std::shared_ptr<SubjectModel>> list) { m_dataList = std::move(list); }

    // The table's own lookups, beside the data source's.
    using platform::TableView::cellForRowAtIndexPath;
    using platform::TableView::numberOfRowsInSection;

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_dataList.size()) + 1; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

private:
    QList<std::shared_ptr<SubjectModel>> m_dataList;
};
