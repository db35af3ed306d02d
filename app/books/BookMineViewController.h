#pragma once

#include "books/MyCollectTableViewCell.h"
#include "books/MyDownloadTableViewCell.h"
#include "books/MyHistoryTableViewCell.h"
#include "books/bannerView.h"
#include "core/BaseViewController.h"
#include "model/BookListenModel.h"

#include "platform/ui/TableView.h"

#include <QList>
#include <QPointer>
#include <memory>

#include "core/DOVSegment.h"

// "我的", third tab of the audio-book tab bar: the collected books, the downloaded books and
// the reading history, read from the application database only, each time the segment
// changes and each time the screen is about to show (a tab chosen, a page over it closed). Edit mode marks rows for deletion; clear all and delete reset the books' flags
// (and, for downloads, remove the chapters' files) without deleting any row.
class BookMineViewController : public BaseViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public bannerViewDelegate,
                               public MyCollectTableViewCellDelegate,
                               public MyDownloadTableViewCellDelegate,
                               public MyHistoryTableViewCellDelegate {
    Q_OBJECT
public:
    using Books = QList<std::shared_ptr<BookListenModel>>;
    enum List { Collected = 0, Downloaded = 1, History = 2 };

    explicit BookMineViewController(QObject *parent = nullptr);

    qint64 tvcNumber() const { return m_tvcNumber; }
    bool isEdit() const { return m_isEdit; }
    const Books &collectBooksArray() const { return m_collectBooksArray; }
    const Books &downloadBooksArray() const { return m_downloadBooksArray; }
    const Books &historyBooksArray() const { return m_historyBooksArray; }
    const QList<platform::IndexPath> &deleteArray() const { return m_deleteArray; }
    platform::TableView *tableView() const { return m_tableView; }
    bannerView *editBar() const { return m_bannerView; }
    DOVSegment *segment() const { return m_segment; }
    QPushButton *rightButton() const { return m_rightButton; }

    void changeView(int selectedSegment);
    void clickRightButton();
    void getCollection();
    void getDownload();
    void getHistoryBook();

    int numberOfRowsInSection(platform::TableView *, int) override { return int(shownList().size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return MyBookCell::kHeight; }
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

    void clickCell(MyCollectTableViewCell *cell) override { select(cell); }
    void clickCell(MyDownloadTableViewCell *cell) override { select(cell); }
    void clickCell(MyHistoryTableViewCell *cell) override { select(cell); }
    void clickAllClearButton(QAbstractButton *) override;
    void clickDelegateButton(QAbstractButton *) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    Books &shownList();
    // Reads the list of tvcNumber from the database.
    void readShownList();
    void select(MyBookCell *cell);
    // Takes one book of the shown list out of it in the database (and its files).
    void clearBook(const BookListenModel &book);
    void layoutPage();

    qint64 m_tvcNumber = Collected;
    bool m_isEdit = false;
    Books m_collectBooksArray;
    Books m_downloadBooksArray;
    Books m_historyBooksArray;
    QList<platform::IndexPath> m_deleteArray;
    QPointer<DOVSegment> m_segment;
    QPointer<platform::TableView> m_tableView;
    QPointer<bannerView> m_bannerView;
    QPointer<QPushButton> m_rightButton;
};
