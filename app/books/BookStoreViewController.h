#pragma once

#include "core/BaseMJTableView.h"
#include "core/BaseViewController.h"
#include "model/BookModel.h"

#include <QList>
#include <QPointer>
#include <memory>

// The book shop "好书推荐": the store's commodities ten at a time, more on a pull-up until a
// page comes back shorter (the footer then says the list is complete); a row
// opens the book's detail. A page that got no reply is not asked again (the page number moves
// on before the reply), and replies are appended in the order they arrive.
class BookStoreViewController : public BaseViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    // Books a page; a shorter page is the list's last.
    static constexpr int kPageSize = 10;
    explicit BookStoreViewController(QObject *parent = nullptr);

    BaseMJTableView *tableView() const { return m_tableView; }
    const QList<std::shared_ptr<BookModel>> &bookList() const { return m_bookList; }
    int nowPage() const { return m_nowPage; }

    void getPageData();
    void footerBeginRefreshing();

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_bookList.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void showShopBar();

    QPointer<BaseMJTableView> m_tableView;
    QList<std::shared_ptr<BookModel>> m_bookList;
    int m_nowPage = 1;
};
