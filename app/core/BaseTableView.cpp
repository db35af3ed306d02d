/*
 * Wires a list table to itself as data source and delegate, and turns the end of a fling into a
 * request for new or more rows. The refresh controls are made when switched on and follow this
 * table until its destructor detaches them. The load delegate is a separate path: it is called
 * from scrollViewDidEndDecelerating, not by the controls.
 */
#include "core/BaseTableView.h"

BaseTableView::BaseTableView(const QRect &frame, Style style, QWidget *parent) : TableView(parent, style)
{
    setGeometry(frame);
    _initViews();
}

BaseTableView::~BaseTableView()
{
    // The controls stop following the table before it goes.
    for (platform::RefreshControl *c : {m_refreshHeader.data(), m_refreshFooter.data()})
        if (c)
            c->setScrollView(nullptr);
}

void BaseTableView::_initViews()
{
    setDataSource(this);
    setDelegate(this);
    setSeparatorInset(QMargins(0, 0, 0, 0));
    auto *footer = new QWidget;
    footer->resize(0, 0);
    setTableFooterView(footer);
}

void BaseTableView::setHasRefreshHeader(bool on)
{
    m_hasRefreshHeader = on;
    if (!on)
        return;
    m_refreshHeader = new platform::RefreshControl(platform::RefreshControl::Kind::Header);
    m_refreshHeader->setScrollView(this);
}

void BaseTableView::setHasRefreshFooter(bool on)
{
    m_hasRefreshFooter = on;
    if (!on)
        return;
    m_refreshFooter = new platform::RefreshControl(platform::RefreshControl::Kind::Footer);
    m_refreshFooter->setScrollView(this);
}

platform::TableViewCell *BaseTableView::cellForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return new platform::TableViewCell;
}

void BaseTableView::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    table->deselectRowAtIndexPath(ip, true);
}

void BaseTableView::scrollViewDidEndDecelerating(platform::ScrollView *)
{
    const int H = contentSize().height();
    const int V = height();
    const int y = contentOffset().y();
    // With content 1000 high in a view of 600, y = 431 asks for more and 430 does not. Content no
    // taller than the view is tested against 30 alone, since H - V would be zero or negative there
    // and lower the threshold.
    bool wantNew = false;
    bool wantMore = false;
    if (y < -30)
        wantNew = true;
    else if (H > V ? y > H - V + 30 : y > 30)
        wantMore = true;
    if (!m_loadDelegate)
        return;
    if (wantNew && m_loadDelegate->respondsToLoadNew())
        m_loadDelegate->loadNew(this);
    else if (wantMore && m_loadDelegate->respondsToLoadMore())
        m_loadDelegate->loadMore(this);
}
