#pragma once

#include "core/BaseTableViewDelegate.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"

#include <QVariantList>

// A list table that is its own data source and delegate: one section, one row per item of
// dataList, a pull-down refresh header and a pull-up footer on request, no separator inset
// and no separators below the last row. Subclasses give the cells, heights and selection.
class BaseTableView : public platform::TableView,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit BaseTableView(const QRect &frame, Style style = Style::Plain, QWidget *parent = nullptr);
    ~BaseTableView() override;

    bool hasRefreshHeader() const { return m_hasRefreshHeader; }
    void setHasRefreshHeader(bool on);
    bool hasRefreshFooter() const { return m_hasRefreshFooter; }
    void setHasRefreshFooter(bool on);
    platform::RefreshControl *refreshHeader() const { return m_refreshHeader; }
    platform::RefreshControl *refreshFooter() const { return m_refreshFooter; }

    QVariantList &dataList() { return m_dataList; }
    void setDataList(const QVariantList &list) { m_dataList = list; }

    BaseTableViewDelegate *loadNewandMoreDelegate() const { return m_loadDelegate; }
    void setLoadNewandMoreDelegate(BaseTableViewDelegate *d) { m_loadDelegate = d; }

    int numberOfSectionsInTableView(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_dataList.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *) override;

protected:
    void _initViews();

private:
    bool m_hasRefreshHeader = false;
    bool m_hasRefreshFooter = false;
    QPointer<platform::RefreshControl> m_refreshHeader;
    QPointer<platform::RefreshControl> m_refreshFooter;
    QVariantList m_dataList;
    BaseTableViewDelegate *m_loadDelegate = nullptr;
};
