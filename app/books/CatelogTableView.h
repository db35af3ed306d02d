#pragma once

#include "model/BookListenModel.h"

#include "platform/ui/TableView.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CatelogTableViewDelegate {
public:
    virtual ~CatelogTableViewDelegate() = default;
    virtual void selectIndexPath(platform::IndexPath ip) = 0;
};

// The reader's chapter catalogue: one row per chapter of the book, the table filling the
// view; a picked row is reported by position. The current chapter is not marked.
class CatelogTableView : public QWidget, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit CatelogTableView(QWidget *parent = nullptr);

    void setDelegate(CatelogTableViewDelegate *delegate) { m_delegate = delegate; }
    platform::TableView *tableView() const { return m_tableView; }
    std::shared_ptr<BookListenModel> bookModel() const { return m_bookModel; }
    void setBookModel(const std::shared_ptr<BookListenModel> &book);

    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<platform::TableView> m_tableView;
    std::shared_ptr<BookListenModel> m_bookModel;
    CatelogTableViewDelegate *m_delegate = nullptr;
};
