/*
 * Lists the shop's books page by page in a table that grows as its footer is pulled. getPageData
 * asks for the page in m_nowPage and its reply appends the rows to m_bookList, so a table row is
 * an index into the pages joined in order of arrival. footerBeginRefreshing moves to the next page
 * and asks again; a tap on a row opens the detail page by the book's code. The navigation bar is
 * painted green each time the screen appears or disappears.
 */
#include "books/BookStoreViewController.h"

#include "books/BookDetailViewController.h"
#include "books/BookTableViewCell.h"
#include "core/DrawerButtons.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"

#include <QPixmap>

namespace {

// The shop's green, as the navigation bar's background.
QPixmap shopGreen()
{
    // The bar takes a picture as its background, so the colour is wrapped in a single pixel.
    QPixmap pixel(1, 1);
    pixel.fill(QColor(46, 204, 113));
    return pixel;
}

} // namespace

BookStoreViewController::BookStoreViewController(QObject *parent) : BaseViewController(parent) {}

void BookStoreViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    DrawerButtons::addLeft(this, QStringLiteral("返回按钮.png"));
    // A web page is one tap away: the engine may start while this stands still.
    platform::WebView::prepareEngineAhead(view());
    m_tableView = new BaseMJTableView(QRect(0, 0, screenWidth(), screenHeight() - 64), platform::TableView::Style::Plain, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // A first page shorter than the screen must still be pulled past its end.
    m_tableView->setAlwaysBounceVertical(true);
    // Pages count from 1. This must be set before getPageData, which reads the member to form the
    // request.
    m_nowPage = 1;
    getPageData();
    m_tableView->setHasRefreshFooter(true);
    m_tableView->refreshFooter()->setBeginRefreshingBlock([this] { footerBeginRefreshing(); });
    m_tableView->show();
    setTitle(QStringLiteral("好书推荐"));
}

// Also brings the bar back if a screen shown before had hidden it. Outside a navigation controller
// it does nothing.
void BookStoreViewController::showShopBar()
{
    if (auto *nav = navigationController()) {
        nav->setNavigationBarHidden(false);
        nav->navigationBar()->setBackgroundImage(shopGreen());
    }
}

void BookStoreViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    showShopBar();
}

void BookStoreViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Sets the green again on leaving but, unlike showShopBar, does not touch whether the bar is
    // hidden.
    if (auto *nav = navigationController())
        nav->navigationBar()->setBackgroundImage(shopGreen());
}

void BookStoreViewController::getPageData()
{
    showHUD(QStringLiteral("正在加载..."));
    // The reply may come after the screen is closed; the guarded pointer then reads null and the
    // handler returns before touching the table.
    QPointer<BookStoreViewController> self(this);
    const OrderedParams params{{QStringLiteral("pageNumber"), QString::number(m_nowPage)}, {QStringLiteral("pageSize"), QString::number(kPageSize)}};
    DOVDataService::requestGeneralURL(ServerConfig::StoreBaseURL(), QStringLiteral("commodity/getCommodityListToInterface.action"),
                                      params, QStringLiteral("GET"), [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          // If "rows" is not a list, the books already shown and
                                          // the footer's paging state stay as they are, and just
                                          // the HUD is taken down.
                                          const QVariant rows = reply.toMap().value(QStringLiteral("rows"));
                                          // Only a page of rows tells where the list ends.
                                          if (rows.typeId() == QMetaType::QVariantList)
                                              self->m_tableView->refreshFooter()->endRefreshingAfterPage(rows.toList().size(), kPageSize);
                                          // Appending keeps the earlier pages, so the rows already
                                          // on screen hold their indexes when the table reloads.
                                          if (rows.typeId() == QMetaType::QVariantList) {
                                              for (const QVariant &row : rows.toList())
                                                  self->m_bookList.append(BookModel::parseResult(row));
                                              self->m_tableView->reloadData();
                                          }
                                          self->hideHUD();
                                      });
}

void BookStoreViewController::footerBeginRefreshing()
{
    // m_nowPage holds the page last asked for, so it is raised first: the first pull turns 1 into
    // 2 and requests page 2.
    ++m_nowPage;
    getPageData();
    // Ends the pull once the request has been handed over. Whether more pages follow is settled in
    // the reply, where the number of rows received is given to the footer along with the page
    // size.
    m_tableView->refreshFooter()->endRefreshing();
}

platform::TableViewCell *BookStoreViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = static_cast<BookTableViewCell *>(table->dequeueReusableCellWithIdentifier(BookTableViewCell::reuseIdentifier()));
    if (!cell)
        cell = new BookTableViewCell;
    // value() returns null for a row beyond the list, and the cell is then left unfilled. The
    // store's base URL goes in with the book.
    if (const auto book = m_bookList.value(ip.row))
        cell->setBook(*book, ServerConfig::StoreBaseURL());
    return cell;
}

int BookStoreViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return BookTableViewCell::kHeight;
}

void BookStoreViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    // The same lookup guards the tap: a row without a book opens nothing. The detail page is given
    // just the commodity code, not the model.
    const auto book = m_bookList.value(ip.row);
    if (!book)
        return;
    auto *detail = new BookDetailViewController;
    detail->setCodeString(book->commodityCodeString());
    navigationController()->pushViewController(detail, true);
}
