#include "office/mail/MyBaseTableView.h"

#include "office/mail/MailPaging.h"
#include "office/mail/MyBaseTableViewDelegate.h"

MyBaseTableView::MyBaseTableView(const QRect &frame, Style style, QWidget *parent) : TableView(parent, style)
{
    setGeometry(frame);
}

void MyBaseTableView::setHasRefreshHeader(bool on)
{
    m_hasRefreshHeader = on;
    if (!on)
        return;
    m_refreshHeader = new platform::RefreshControl(platform::RefreshControl::Kind::Header);
    m_refreshHeader->setScrollView(this);
}

void MyBaseTableView::setHasRefreshFooter(bool on)
{
    m_hasRefreshFooter = on;
    if (!on)
        return;
    m_refreshFooter = new platform::RefreshControl(platform::RefreshControl::Kind::Footer);
    m_refreshFooter->setScrollView(this);
}

void MyBaseTableView::scrollViewDidEndDecelerating(platform::ScrollView *)
{
    if (!m_loadDelegate)
        return;
    switch (MailPaging::actionFor(contentSize().height(), height(), contentOffset().y())) {
    case MailPaging::Action::LoadNew:
        m_loadDelegate->loadView(this);
        break;
    case MailPaging::Action::LoadMore:
        m_loadDelegate->loadMoreView(this);
        break;
    case MailPaging::Action::None:
        break;
    }
}
