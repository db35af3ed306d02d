#pragma once

class BaseTableView;

// Told of a fling past either end of a BaseTableView's list. Both are optional.
class BaseTableViewDelegate {
public:
    virtual ~BaseTableViewDelegate() = default;
    virtual bool respondsToLoadNew() const { return false; }
    virtual bool respondsToLoadMore() const { return false; }
    virtual void loadNew(BaseTableView *) {}
    virtual void loadMore(BaseTableView *) {}
};
