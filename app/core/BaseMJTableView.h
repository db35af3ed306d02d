#pragma once

#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"

#include <QVariantList>

// A table whose owner is data source and delegate, with the refresh header and footer on
// request, a plain look and selection allowed while editing.
class BaseMJTableView : public platform::TableView {
    Q_OBJECT
public:
    explicit BaseMJTableView(const QRect &frame, Style style = Style::Plain, QWidget *parent = nullptr);
    ~BaseMJTableView() override;

    bool hasRefreshHeader() const { return m_hasRefreshHeader; }
    void setHasRefreshHeader(bool on);
    bool hasRefreshFooter() const { return m_hasRefreshFooter; }
    void setHasRefreshFooter(bool on);
    platform::RefreshControl *refreshHeader() const { return m_refreshHeader; }
    platform::RefreshControl *refreshFooter() const { return m_refreshFooter; }
    QVariantList &dataList() { return m_dataList; }
    void setDataList(const QVariantList &list) { m_dataList = list; }

protected:
    void _initViews();

private:
    bool m_hasRefreshHeader = false;
    bool m_hasRefreshFooter = false;
    QPointer<platform::RefreshControl> m_refreshHeader;
    QPointer<platform::RefreshControl> m_refreshFooter;
    QVariantList m_dataList;
};
