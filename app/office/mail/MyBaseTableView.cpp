#include "office/mail/MyBaseTableView.h"

#include "office/mail/MailPaging.h"
#include "office/mail/MyBaseTableViewDelegate.h"

MyBaseTableView::MyBaseTableView(const QRect &frame, Style style, QWidget *parent) : BaseMJTableView(frame, style, parent)
{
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
