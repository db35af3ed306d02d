/*
 * A table view that starts without separator insets and can be given a refresh control at its top
 * and bottom.
 */
#include "core/BaseMJTableView.h"

BaseMJTableView::BaseMJTableView(const QRect &frame, Style style, QWidget *parent) : TableView(parent, style)
{
    setGeometry(frame);
    _initViews();
}

BaseMJTableView::~BaseMJTableView()
{
    // Detaches the controls while the table is still whole, as they may outlive it; one that was
    // not set up is null and passed over.
    for (platform::RefreshControl *c : {m_refreshHeader.data(), m_refreshFooter.data()})
        if (c)
            c->setScrollView(nullptr);
}

void BaseMJTableView::_initViews()
{
    setSeparatorInset(QMargins(0, 0, 0, 0));
    auto *footer = new QWidget;
    // Zero-sized, so that it adds no height below the last row.
    footer->resize(0, 0);
    setTableFooterView(footer);
    setAllowsSelectionDuringEditing(true);
}

void BaseMJTableView::setHasRefreshHeader(bool on)
{
    m_hasRefreshHeader = on;
    if (!on)
        return;
    m_refreshHeader = new platform::RefreshControl(platform::RefreshControl::Kind::Header);
    m_refreshHeader->setScrollView(this);
}

void BaseMJTableView::setHasRefreshFooter(bool on)
{
    m_hasRefreshFooter = on;
    if (!on)
        return;
    m_refreshFooter = new platform::RefreshControl(platform::RefreshControl::Kind::Footer);
    m_refreshFooter->setScrollView(this);
}
