#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace platform {

// A screen that is a table: its table fills the view, follows its size, and has this screen
// as data source and delegate. When the screen is about to appear again (a pushed screen
// popped, a presented one dismissed), the row selected on leaving is deselected, unless
// clearsSelectionOnViewWillAppear is turned off.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit TableViewController(TableView::Style style = TableView::Style::Plain, QObject *parent = nullptr);

    // Made with the view.
    TableView *tableView() const { return m_tableView; }
    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool on) { m_clearsSelection = on; }

    int numberOfRowsInSection(TableView *, int) override { return 0; }
    TableViewCell *cellForRowAtIndexPath(TableView *, IndexPath) override { return nullptr; }

    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TableView::Style m_style;
    QPointer<TableView> m_tableView;
    bool m_clearsSelection = true;
};

} // namespace platform
