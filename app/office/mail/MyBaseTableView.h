#pragma once

#include "office/mail/MailPaging.h"
#include "core/BaseMJTableView.h"

class MyBaseTableViewDelegate;

// A table with the pull-down header and pull-up footer on request (as BaseMJTableView) that,
// when it gets its own scroll callbacks (as its own delegate), applies the mail folders'
// paging rule and tells its load delegate. The base of the collected folder's table.
class MyBaseTableView : public BaseMJTableView, public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit MyBaseTableView(const QRect &frame, Style style = Style::Plain, QWidget *parent = nullptr);

    MyBaseTableViewDelegate *loadNewandMoreDelegate() const { return m_loadDelegate; }
    void setLoadNewandMoreDelegate(MyBaseTableViewDelegate *d) { m_loadDelegate = d; }

    void scrollViewWillEndDragging(platform::ScrollView *, QPointF, QPoint *) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *) override;

private:
    MailPaging m_paging;
    MyBaseTableViewDelegate *m_loadDelegate = nullptr;
};
