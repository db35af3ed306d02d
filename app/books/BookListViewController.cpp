/*
 * Lists books page by page and opens the tapped one. viewDidLoad sets the page number to 1 and
 * asks for that page; pulling the footer raises m_nowPage and asks again, and the books of each
 * reply go to the end of m_booksArray, which supplies the rows. The category, best-seller and
 * new-publisher members decide which books are asked for, so they have to be set before the view
 * loads.
 */
#include "books/BookListViewController.h"

#include "books/BookBarLook.h"
#include "books/BookListenDetailViewController.h"
#include "books/CateBookTableViewCell.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ResizeWatch.h"

BookListViewController::BookListViewController(QObject *parent) : BaseViewController(parent) {}

void BookListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_tableView = new BaseMJTableView(view()->rect(), platform::TableView::Style::Plain, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // Stays hidden until the first reply, valid or not, so no empty table shows behind the
    // overlay.
    m_tableView->hide();
    m_nowPage = 1;
    m_booksArray.clear();
    requestData();
    setUpTableView();
    BookBarLook::addPopToRootButton(this);
}

void BookListViewController::setUpTableView()
{
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // A first page shorter than the screen must still be pulled past its end.
    m_tableView->setAlwaysBounceVertical(true);
    m_tableView->setHasRefreshFooter(true);
    QPointer<BookListViewController> self(this);
    m_tableView->refreshFooter()->setBeginRefreshingBlock([self] {
        if (self)
            self->refreshViewBeginRefreshing();
    });
    // The table got a fixed frame at load, so it has to follow the view's size here.
    platform::ResizeWatch::onResize(view(), [self] {
        if (self)
            self->m_tableView->setGeometry(self->view()->rect());
    });
}

void BookListViewController::requestData()
{
    showHUD(QStringLiteral("加载中..."));
    OrderedParams params{{QStringLiteral("pageNumber"), QString::number(m_nowPage)}, {QStringLiteral("pageSize"), QString::number(kPageSize)}};
    // One choice of books goes last; when more than one is set, the last test wins.
    QPair<QString, QVariant> choice;
    if (m_bookCate)
        choice = {QStringLiteral("categoryCode"), m_bookCate->categoryCode()};
    if (m_bestSellerPage)
        choice = {QStringLiteral("bestSeller"), QStringLiteral("1")};
    if (m_newPublisherPage)
        choice = {QStringLiteral("newPublish"), QStringLiteral("1")};
    // With a category and m_bestSellerPage both set, just bestSeller=1 is added; with nothing set,
    // the page number and size go out alone.
    if (!choice.first.isEmpty())
        params.add(choice.first, choice.second);
    QPointer<BookListViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::BookBaseURL(), QStringLiteral("book/getBookListToInterface.action"), params,
                                      QStringLiteral("GET"), [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          self->hideHUD();
                                          self->m_tableView->show();
                                          const auto books = BookReplies::pagedList(reply);
                                          // A valid reply tells the footer how many books came,
                                          // against the page size. A failed request is not a page,
                                          // so it must not count as one with zero books.
                                          if (reply.isValid())
                                              self->m_tableView->refreshFooter()->endRefreshingAfterPage(books.size(), kPageSize);
                                          self->appendBooks(books);
                                      });
}

void BookListViewController::appendBooks(const QList<std::shared_ptr<BookListenModel>> &books)
{
    if (books.isEmpty())
        return;
    m_booksArray.append(books);
    m_tableView->reloadData();
}

// The number goes up first because requestData reads it: the first pull asks for page 2. The
// footer is released at once, while the overlay stays until the reply.
void BookListViewController::refreshViewBeginRefreshing()
{
    ++m_nowPage;
    requestData();
    m_tableView->refreshFooter()->endRefreshing();
}

platform::TableViewCell *BookListViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = static_cast<CateBookTableViewCell *>(table->dequeueReusableCellWithIdentifier(CateBookTableViewCell::reuseIdentifier()));
    if (!cell)
        cell = new CateBookTableViewCell;
    // value() gives a null pointer for a row outside the list, so such a row is not dereferenced.
    if (const auto book = m_booksArray.value(ip.row))
        cell->setBook(*book);
    return cell;
}

int BookListViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return CateBookTableViewCell::kHeight;
}

void BookListViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    const auto book = m_booksArray.value(ip.row);
    if (!book)
        return;
    auto *detail = new BookListenDetailViewController;
    detail->setBookCode(book->bookCode());
    navigationController()->pushViewController(detail, true);
}
