#pragma once

#include "books/BookColumnTableViewCell.h"
#include "books/LoopView.h"
#include "core/BaseViewController.h"
#include "model/BookListenModel.h"

#include "platform/ui/TableView.h"

#include <QList>
#include <QPointer>
#include <memory>

// The audio-book home "好书畅听", first tab of the audio-book tab bar: a banner of the
// recommended books over two rows of three covers, the best sellers and the new books. The
// three lists are asked once, when the screen loads, each without waiting for the others;
// each reply fills its own list only, so they may arrive in any order. A banner page or a
// cover opens the book's detail page; a row's more button opens its whole list.
class BookListenViewController : public BaseViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public LoopViewDelegate,
                                 public BookColumnTableViewCellDelegate {
    Q_OBJECT
public:
    using Books = QList<std::shared_ptr<BookListenModel>>;
    static constexpr int kRowHeight = 170;
    static constexpr int kBannerHeight = 160;
    // The rows, top to bottom.
    enum Row { BestSellerRow = 0, NewPublishRow = 1 };

    explicit BookListenViewController(QObject *parent = nullptr);

    const Books &bookModelArray() const { return m_bookModelArray; }
    const Books &bestSellerModelArray() const { return m_bestSellerModelArray; }
    const Books &publisherModelArray() const { return m_publisherModelArray; }
    platform::TableView *tableView() const { return m_tableView; }
    LoopView *loopSV() const { return m_loopSV; }

    void requestLoopViewData();
    void requestBestSellerBookListData();
    void requestNewPublishBookListData();

    int numberOfRowsInSection(platform::TableView *, int) override { return 2; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return kRowHeight; }

    void clickLoopViewWithPageNumber(qint64 page) override;
    void clickIVWithBookCode(const QString &bookCode) override;
    void clickMoreButtonWithBookCate(const QString &name) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // One home list: the request with its one parameter, appended to `list` on a reply.
    void requestList(const char *parameter, Books BookListenViewController::*list, bool banner);

    Books m_bookModelArray;
    Books m_bestSellerModelArray;
    Books m_publisherModelArray;
    QPointer<platform::TableView> m_tableView;
    QPointer<LoopView> m_loopSV;
};
