#pragma once

#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"

#include <QPointer>
#include <QVariantList>

class MyBaseTableViewDelegate;

// A plain table that carries a pull-down header and a pull-up footer on request and, when
// it gets its own scroll callbacks (as its own delegate), applies the mail folders' paging
// rule, telling its load delegate. The base of the collected folder's table.
class MyBaseTableView : public platform::TableView, public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit MyBaseTableView(const QRect &frame, Style style = Style::Plain, QWidget *parent = nullptr);

    bool hasRefreshHeader() const { return m_hasRefreshHeader; }
    void setHasRefreshHeader(bool on);
    bool hasRefreshFooter() const { return m_hasRefreshFooter; }
    void setHasRefreshFooter(bool on);
    platform::RefreshControl *refreshHeader() const { return m_refreshHeader; }
    platform::RefreshControl *refreshFooter() const { return m_refreshFooter; }
    MyBaseTableViewDelegate *loadNewandMoreDelegate() const { return m_loadDelegate; }
    void setLoadNewandMoreDelegate(MyBaseTableViewDelegate *d) { m_loadDelegate = d; }
    QVariantList &dataList() { return m_dataList; }

    void scrollViewDidEndDecelerating(platform::ScrollView *) override;

private:
    bool m_hasRefreshHeader = false;
    bool m_hasRefreshFooter = false;
    QPointer<platform::RefreshControl> m_refreshHeader;
    QPointer<platform::RefreshControl> m_refreshFooter;
    MyBaseTableViewDelegate *m_loadDelegate = nullptr;
    QVariantList m_dataList;
};
