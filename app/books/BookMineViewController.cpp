/*
 * Shows one of three book lists from the application database and lets its rows be marked and
 * cleared. m_tvcNumber decides which list is meant: reading, cell type and clearing branch on it,
 * so it has to be set before they run. A cell's click reaches select, which keeps the marked index
 * paths in m_deleteArray; the delete button turns those into books, clears them in the database
 * and takes them out of the shown list. Index paths fit just the rows as last loaded, so switching
 * the list, toggling edit mode and returning to the screen empty that array.
 */
#include "books/BookMineViewController.h"

#include "books/BookBarLook.h"
#include "books/BookListenDetailViewController.h"
#include "books/ChapterDownload.h"
#include "core/DOVSegment.h"
#include "core/DrawerButtons.h"
#include "data/BookTableWrites.h"
#include "data/DOVDataBase.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ResizeWatch.h"

#include <QPushButton>

namespace {
// The strip above the table. The segment is 44 - 12 = 32 high and starts at 6, which leaves 6 free
// above and below it.
constexpr int kSegmentHeight = 44;
} // namespace

BookMineViewController::BookMineViewController(QObject *parent) : BaseViewController(parent) {}

void BookMineViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("我的"));
    m_deleteArray.clear();
    // The black arrow, as the other two tabs' screens have it: the white one is lost on this
    // white bar.
    BookBarLook::addLeftButton(this, QStringLiteral("返回按钮黑.png"), [] { DrawerButtons::toggleLeft(); });
    // The callbacks below capture this guarded pointer by value and test it, so one that fires
    // after the controller's destruction does nothing.
    QPointer<BookMineViewController> self(this);
    auto *right = platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("垃圾.png")), QStringLiteral("rightButton"),
                                                     this, [self] {
                                                         if (self)
                                                             self->clickRightButton();
                                                     });
    navigationItem()->setRightBarButtonItem(right);
    m_rightButton = right->button();

    m_segment = new DOVSegment(QRect(10, 6, screenWidth() - 20, kSegmentHeight - 12),
                               {QStringLiteral("收藏"), QStringLiteral("下载"), QStringLiteral("历史")}, view());
    m_segment->setObjectName(QStringLiteral("segment"));
    connect(m_segment, &DOVSegment::valueChanged, this, [self] {
        if (self)
            self->changeView(self->m_segment->selectedIndex());
    });
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_bannerView = new bannerView(view());
    m_bannerView->setDelegate(this);
    m_bannerView->hide();
    platform::ResizeWatch::onResize(view(), [self] {
        if (self)
            self->layoutPage();
    });
    m_tvcNumber = Collected;
    m_isEdit = false;
    getCollection();
    m_tableView->reloadData();
}

// Gives the table what is left under the segment strip: in a view 600 high it starts at 44 and is
// 556 high. qMax keeps the height from going negative in a view lower than the strip. The banner
// lies over the table's bottom edge, hence the raise.
void BookMineViewController::layoutPage()
{
    const int w = view()->width(), h = view()->height();
    m_tableView->setGeometry(0, kSegmentHeight, w, qMax(0, h - kSegmentHeight));
    m_bannerView->setGeometry(0, h - bannerView::kHeight, w, bannerView::kHeight);
    m_bannerView->raise();
}

void BookMineViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    BookBarLook::showWhiteBar(this);
    // A book collected, downloaded or read elsewhere (its page, the reader, another tab) while
    // this screen was away is listed as it is now: the shown list is read again, the flagged
    // books alone. The selection's rows may have moved, so it is emptied, as the reloaded
    // rows show every select button unselected.
    readShownList();
    m_deleteArray.clear();
    m_tableView->reloadData();
}

void BookMineViewController::readShownList()
{
    if (m_tvcNumber == Downloaded)
        getDownload();
    else if (m_tvcNumber == Collected)
        getCollection();
    else
        getHistoryBook();
}

void BookMineViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    BookBarLook::keepWhite(this);
}

void BookMineViewController::getCollection()
{
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    m_collectBooksArray = db ? db->selectBookModelsCollect() : Books();
}

void BookMineViewController::getDownload()
{
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    m_downloadBooksArray = db ? db->selectBookModelsDownload() : Books();
    // Without a database the list is empty, so the loop body does not run and db is not
    // dereferenced. The chapters are attached here because a downloaded book is later handed to
    // its detail page as a whole model.
    for (const auto &book : m_downloadBooksArray)
        book->setChaptersArray(db->selectDownloadChapterModelByBookCode(book->bookCode()));
}

void BookMineViewController::getHistoryBook()
{
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    m_historyBooksArray = db ? db->selectBookModelsRead() : Books();
}

// Returns a reference to the member itself, so the clear and delete handlers change the very list
// that the table counts and draws. Anything other than Collected or Downloaded means the history,
// as in readShownList.
BookMineViewController::Books &BookMineViewController::shownList()
{
    if (m_tvcNumber == Collected)
        return m_collectBooksArray;
    if (m_tvcNumber == Downloaded)
        return m_downloadBooksArray;
    return m_historyBooksArray;
}

void BookMineViewController::changeView(int selectedSegment)
{
    // Edit mode ends before the list changes, so the banner does not stay open over another list.
    // This has to come first, as clickRightButton flips the mode and would otherwise start it.
    if (m_isEdit)
        clickRightButton();
    m_deleteArray.clear();
    // Segment 0 is the collection, 1 the downloads, and any other index the history.
    m_tvcNumber = selectedSegment == 1 ? Downloaded : selectedSegment == 0 ? Collected : History;
    readShownList();
    m_tableView->reloadData();
}

void BookMineViewController::clickRightButton()
{
    // Visibility is taken from the mode before the flip: when m_isEdit is false the banner appears
    // and the mode then becomes true. Swapping these two lines would invert the banner.
    m_bannerView->setVisible(!m_isEdit);
    m_isEdit = !m_isEdit;
    m_deleteArray.clear();
    m_tableView->reloadData();
}

platform::TableViewCell *BookMineViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // value() gives a null pointer for a row outside the list, and the cell is then returned
    // without a book being set.
    const auto book = shownList().value(ip.row);
    MyBookCell *row = nullptr;
    // Each list has its own cell class and reuse identifier. The static_cast relies on that
    // pairing, so an identifier must not be shared between the classes.
    if (m_tvcNumber == Collected) {
        auto *cell = static_cast<MyCollectTableViewCell *>(table->dequeueReusableCellWithIdentifier(MyCollectTableViewCell::reuseIdentifier()));
        if (!cell)
            cell = new MyCollectTableViewCell;
        if (book)
            cell->setBook(*book);
        cell->setDelegate(this);
        row = cell;
    } else if (m_tvcNumber == Downloaded) {
        auto *cell = static_cast<MyDownloadTableViewCell *>(table->dequeueReusableCellWithIdentifier(MyDownloadTableViewCell::reuseIdentifier()));
        if (!cell)
            cell = new MyDownloadTableViewCell;
        if (book)
            cell->setBook(*book);
        cell->setDelegate(this);
        row = cell;
    } else {
        auto *cell = static_cast<MyHistoryTableViewCell *>(table->dequeueReusableCellWithIdentifier(MyHistoryTableViewCell::reuseIdentifier()));
        if (!cell)
            cell = new MyHistoryTableViewCell;
        if (book)
            cell->setBook(*book);
        cell->setDelegate(this);
        row = cell;
    }
    row->setEditing(m_isEdit);
    // A later click hands over just the cell, and select finds the row through this path. It is
    // set anew on each use, since a reused cell still carries its former row.
    row->setCellIndexPath(ip);
    return row;
}

// Reads the cell's mark as it stands at the call: a marked cell is added once, an unmarked one is
// removed. Two calls for a marked row 3 therefore leave a single entry.
void BookMineViewController::select(MyBookCell *cell)
{
    const platform::IndexPath ip = cell->cellIndexPath();
    if (cell->isMarked() && !m_deleteArray.contains(ip))
        m_deleteArray.append(ip);
    else if (!cell->isMarked())
        m_deleteArray.removeAll(ip);
}

// Which flags are reset depends on the list shown, not on the book, so m_tvcNumber must not change
// while several books are being cleared. The caller takes the book out of the list in memory.
void BookMineViewController::clearBook(const BookListenModel &book)
{
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    if (!db)
        return;
    if (m_tvcNumber == Collected) {
        BookTableWrites::perform(*db, BookTableWrites::Event::ClearCollections, book, nullptr);
    } else if (m_tvcNumber == Downloaded) {
        // The files go with the flags: read which chapters they were before resetting them.
        const auto chapters = db->selectChapterModelsDownloadWithBookCode(book.bookCode());
        BookTableWrites::perform(*db, BookTableWrites::Event::ClearDownloads, book, nullptr);
        for (const auto &chapter : chapters)
            ChapterDownload::deleteFileWithChapterModel(*chapter);
    } else {
        BookTableWrites::perform(*db, BookTableWrites::Event::ClearHistory, book, nullptr);
    }
}

void BookMineViewController::clickAllClearButton(QAbstractButton *)
{
    Books &list = shownList();
    // The list is emptied after the loop, because clearBook is given a reference to a book that
    // the list holds.
    for (const auto &book : std::as_const(list))
        clearBook(*book);
    list.clear();
    m_deleteArray.clear();
    m_tableView->reloadData();
}

void BookMineViewController::clickDelegateButton(QAbstractButton *)
{
    if (m_deleteArray.isEmpty())
        return;
    Books &list = shownList();
    // The books the selected rows showed when the button was pressed, whatever the order
    // the rows were selected in.
    Books chosen;
    // Rows are resolved to books before anything is removed, since each removal shifts the rows
    // below it. With A, B, C and rows 0 and 2 marked, removing A first would move C to row 1 and
    // row 2 would find nothing.
    for (const platform::IndexPath &ip : std::as_const(m_deleteArray))
        if (const auto book = list.value(ip.row))
            chosen.append(book);
    for (const auto &book : std::as_const(chosen)) {
        clearBook(*book);
        // Compares shared pointers, so it removes this very object and not another model with the
        // same book code. The copy in chosen keeps the book alive meanwhile.
        list.removeAll(book);
    }
    m_tableView->reloadData();
    m_deleteArray.clear();
}

void BookMineViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    const auto book = shownList().value(ip.row);
    if (!book)
        return;
    auto *detail = new BookListenDetailViewController;
    // A downloaded book is passed as the model, with the chapters getDownload attached; for the
    // other two lists the page gets the book code alone.
    if (m_tvcNumber == Downloaded) {
        detail->setIsDownload(true);
        detail->setModel(book);
    } else {
        detail->setBookCode(book->bookCode());
    }
    navigationController()->pushViewController(detail, true);
}
