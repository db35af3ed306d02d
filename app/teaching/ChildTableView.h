#pragma once

#include "core/BaseTableView.h"
#include "model/ContentModel.h"

#include <QList>
#include <memory>

class ChildTableViewDelegate;

// The item table of the plain and the paid item list: one 50-point row per item, the cells
// reused; a tapped row goes to childdelegate (when there is one) and is deselected.
class ChildTableView : public BaseTableView {
    Q_OBJECT
public:
    using Items = QList<std::shared_ptr<ContentModel>>;

    explicit ChildTableView(const QRect &frame, Style style = Style::Plain, QWidget *parent = nullptr);

    // The rows, in the order the screen sets them. The paid list appends to them in place;
    // setting rows starts a new list (a player given the old one keeps that).
    Items &items() { return *m_items; }
    const SharedContentList &sharedItems() const { return m_items; }
    void setItems(const Items &items) { m_items = std::make_shared<Items>(items); }
    ChildTableViewDelegate *childdelegate() const { return m_childdelegate; }
    void setChilddelegate(ChildTableViewDelegate *d) { m_childdelegate = d; }

    // The table's own questions stay reachable beside the data source's answers.
    using platform::TableView::cellForRowAtIndexPath;
    using platform::TableView::numberOfRowsInSection;
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_items->size()); }
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return 50; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

private:
    SharedContentList m_items = std::make_shared<Items>();
    ChildTableViewDelegate *m_childdelegate = nullptr;
};
