/*
 * Fills a two-row table and its banner header from three independent requests to one address.
 * requestList sends each of them, appends the reply to the member list it was given and reloads
 * the table, which builds its cells from the lists as they stand at that moment. Taps come back
 * through the delegate methods, which push a new screen onto the navigation controller.
 * viewDidLoad has to create the table and the banner before it sends the requests, because the
 * reply handler uses both.
 */
#include "books/BookListenViewController.h"

#include "books/BookBarLook.h"
#include "books/BookListViewController.h"
#include "books/BookListenDetailViewController.h"
#include "core/DrawerButtons.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ResizeWatch.h"

namespace {
const QString kBookListPath = QStringLiteral("book/getBookListToInterface.action");
} // namespace

BookListenViewController::BookListenViewController(QObject *parent) : BaseViewController(parent) {}

void BookListenViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    BookBarLook::addLeftButton(this, QStringLiteral("返回按钮黑.png"), [] { DrawerButtons::toggleLeft(); });
    setTitle(QStringLiteral("好书畅听"));

    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_loopSV = new LoopView;
    m_loopSV->setDelegate(this);
    m_loopSV->resize(screenWidth(), kBannerHeight);
    m_tableView->setTableHeaderView(m_loopSV);
    m_bookModelArray.clear();
    m_bestSellerModelArray.clear();
    m_publisherModelArray.clear();
    QPointer<BookListenViewController> self(this);
    // The handler holds a QPointer, so a resize reported after this controller is gone returns at
    // once and touches no widget. The banner follows the view's width but keeps its fixed height
    // of 160.
    platform::ResizeWatch::onResize(view(), [self] {
        if (!self)
            return;
        self->m_tableView->setGeometry(self->view()->rect());
        self->m_loopSV->setGeometry(0, 0, self->view()->width(), kBannerHeight);
    });
    m_tableView->show();

    // One HUD covers the three requests; the first reply to arrive hides it, whether or not it
    // carries rows.
    showHUD(QStringLiteral("加载中..."));
    requestLoopViewData();
    requestBestSellerBookListData();
    requestNewPublishBookListData();
}

void BookListenViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    BookBarLook::showWhiteBar(this);
}

void BookListenViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    BookBarLook::keepWhite(this);
}

void BookListenViewController::requestLoopViewData()
{
    requestList("isrecommend", &BookListenViewController::m_bookModelArray, true);
}

void BookListenViewController::requestBestSellerBookListData()
{
    requestList("bestSeller", &BookListenViewController::m_bestSellerModelArray, false);
}

void BookListenViewController::requestNewPublishBookListData()
{
    requestList("newPublish", &BookListenViewController::m_publisherModelArray, false);
}

// The member pointer names the list that the reply fills, so one function serves the three
// requests. The parameter is sent with the value 1: for the banner the query is isrecommend=1.
void BookListenViewController::requestList(const char *parameter, Books BookListenViewController::*list, bool banner)
{
    QPointer<BookListenViewController> self(this);
    DOVDataService::requestGeneralURL(
        ServerConfig::BookBaseURL(), kBookListPath, OrderedParams{{QString::fromLatin1(parameter), QStringLiteral("1")}},
        QStringLiteral("GET"), [self, list, banner](const QVariant &reply) {
            if (!self)
                return;
            self->hideHUD();
            const QVariant rows = reply.toMap().value(QStringLiteral("rows"));
            // A reply without a list under "rows" shows the message and leaves this list as it
            // was; the other two requests are not affected.
            if (rows.typeId() != QMetaType::QVariantList) {
                self->showTextMessage(QStringLiteral("网络有问题，请稍候再试"));
                return;
            }
            (self.data()->*list).append(BookReplies::homeList(reply));
            if (banner)
                self->m_loopSV->setBookModelArray(self->m_bookModelArray);
            self->m_tableView->reloadData();
        });
}

platform::TableViewCell *BookListenViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = static_cast<BookColumnTableViewCell *>(table->dequeueReusableCellWithIdentifier(BookColumnTableViewCell::reuseIdentifier()));
    if (!cell)
        cell = new BookColumnTableViewCell;
    // Both branches set the title as well as the books, because a dequeued cell may still hold
    // those of the other row.
    if (ip.row == BestSellerRow) {
        cell->setTitleText(BookColumnTableViewCell::bestSellerTitle());
        cell->setModelArray(m_bestSellerModelArray);
    } else {
        cell->setTitleText(QString());
        cell->setModelArray(m_publisherModelArray);
    }
    cell->setDelegate(this);
    return cell;
}

void BookListenViewController::clickLoopViewWithPageNumber(qint64 page)
{
    // With three books, pages 0 to 2 open a book, while -1 and 3 are ignored. Before the banner's
    // reply the list is empty, so no page passes the test.
    if (page >= 0 && page < m_bookModelArray.size())
        clickIVWithBookCode(m_bookModelArray[page]->bookCode());
}

void BookListenViewController::clickIVWithBookCode(const QString &bookCode)
{
    auto *detail = new BookListenDetailViewController;
    detail->setBookCode(bookCode);
    navigationController()->pushViewController(detail, true);
}

void BookListenViewController::clickMoreButtonWithBookCate(const QString &name)
{
    auto *list = new BookListViewController;
    // The name is compared exactly; a row that reports anything but "bestSeller" opens the new
    // books.
    if (name == QLatin1String("bestSeller"))
        list->setBestSellerPage(true);
    else
        list->setNewPublisherPage(true);
    navigationController()->pushViewController(list, true);
}
