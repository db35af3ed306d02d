/*
 * Turns two scroll callbacks into load requests: the release of a drag is noted in m_paging, and
 * once the list comes to rest its answer picks the load delegate's first-page or next-page call.
 */
#include "office/mail/MyBaseTableView.h"

#include "office/mail/MailPaging.h"
#include "office/mail/MyBaseTableViewDelegate.h"

MyBaseTableView::MyBaseTableView(const QRect &frame, Style style, QWidget *parent) : BaseMJTableView(frame, style, parent)
{
}

void MyBaseTableView::scrollViewWillEndDragging(platform::ScrollView *, QPointF, QPoint *) { m_paging.letGo(this); }

void MyBaseTableView::scrollViewDidEndDecelerating(platform::ScrollView *)
{
    const MailPaging::Action action = m_paging.cameToRest(this);
    // Without a delegate the paging step above still runs, but its answer is dropped.
    if (!m_loadDelegate)
        return;
    switch (action) {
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
