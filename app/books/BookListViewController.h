#pragma once

#include "core/BaseMJTableView.h"
#include "core/BaseViewController.h"
#include "model/BookCategory.h"
#include "model/BookListenModel.h"

#include <QList>
#include <QPointer>
#include <memory>

// The books of one subcategory, or all best sellers, or all new books, ten at a time; a
// pull past the end asks for the next page until a page comes back shorter than ten (the
// footer then says the list is complete). The page number
// moves on before the request, so a page that got no reply is not asked again; replies are
// appended in the order they arrive. A row opens the book's detail page.
class BookListViewController : public BaseViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
    Q_OBJECT
public:
    // Books a page; a shorter page is the list's last.
    static constexpr int kPageSize = 10;
    explicit BookListViewController(QObject *parent = nullptr);

    // The creator sets exactly one of these before the push.
    void setBookCate(const std::shared_ptr<BookCategory> &category) { m_bookCate = category; }
    std::shared_ptr<BookCategory> bookCate() const { return m_bookCate; }
    void setBestSellerPage(bool on) { m_bestSellerPage = on; }
    bool bestSellerPage() const { return m_bestSellerPage; }
    void setNewPublisherPage(bool on) { m_newPublisherPage = on; }
    bool newPublisherPage() const { return m_newPublisherPage; }

    BaseMJTableView *tableView() const { return m_tableView; }
    const QList<std::shared_ptr<BookListenModel>> &booksArray() const { return m_booksArray; }
    int nowPage() const { return m_nowPage; }

    void requestData();
    void refreshViewBeginRefreshing();
    // A page's books appended in arrival order; the table shows them.
    void appendBooks(const QList<std::shared_ptr<BookListenModel>> &books);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_booksArray.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;

private:
    void setUpTableView();

    std::shared_ptr<BookCategory> m_bookCate;
    bool m_bestSellerPage = false;
    bool m_newPublisherPage = false;
    QPointer<BaseMJTableView> m_tableView;
    QList<std::shared_ptr<BookListenModel>> m_booksArray;
    int m_nowPage = 1;
};
