#pragma once

class MyBaseTableView;

// Told when a pull on a MyBaseTableView asks for the first page again or the next page.
class MyBaseTableViewDelegate {
public:
    virtual ~MyBaseTableViewDelegate() = default;
    virtual void loadView(MyBaseTableView *table) { (void)table; }
    virtual void loadMoreView(MyBaseTableView *table) { (void)table; }
};
