/*
 * Fills a table with a column's items page by page, above a bar with two buttons. viewDidLoad
 * builds the table, which at once asks for page 1, and then the bar; _afterLoadData puts the first
 * page in, and loadMoreData, started by the footer, adds each later one. The column model has to
 * be set before the view loads, as the title and the first request are taken from it. Both
 * requests hold the screen weakly, so a late reply finds it gone and does nothing.
 */
#include "teaching/OrdinaryEduViewController.h"

#include "model/JsonValue.h"
#include "teaching/ChildTableView.h"
#include "teaching/CollectionListViewController.h"
#include "teaching/DownLoadListViewController.h"
#include "teaching/ItemListBottomBar.h"
#include "teaching/ItemPageRequest.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"

OrdinaryEduViewController::OrdinaryEduViewController(QObject *parent) : BaseViewController(parent) {}

void OrdinaryEduViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_columnModel ? JsonValue::text(m_columnModel->COLUMNSNAME()) : QString());
    _initTableView();
    _initBottomView();
}

void OrdinaryEduViewController::_initTableView()
{
    // The table stops where the bottom bar starts: on a screen 640 high it is 536 high, and
    // _initBottomView puts the bar at 536.
    m_tableView = new ChildTableView(QRect(0, 0, screenWidth(), screenHeight() - 64 - 40), platform::TableView::Style::Plain, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // The column goes on past its first page: pulling up at the end asks for the next.
    m_tableView->setHasRefreshFooter(true);
    QPointer<OrdinaryEduViewController> self(this);
    m_tableView->refreshFooter()->setBeginRefreshingBlock([self] {
        if (self)
            self->loadMoreData();
    });
    m_tableView->show();
    _loadData();
}

void OrdinaryEduViewController::_loadData()
{
    showHUD(QStringLiteral("正在加载"));
    QPointer<OrdinaryEduViewController> self(this);
    ItemPageRequest::send(1, m_columnModel ? m_columnModel->COLUMNSCODE() : QVariant(), [self](const QVariant &reply) {
        if (!self)
            return;
        if (!reply.isValid()) {
            // The loading indicator was shown before the request, so the failure path has to hide
            // it here; on success _afterLoadData does.
            self->hideHUD();
            self->showTextMessage(QStringLiteral("网络不给力"));
            return;
        }
        self->_afterLoadData(reply);
    });
}

void OrdinaryEduViewController::loadMoreData()
{
    // The page counter only rises: a page that got no answer is not asked again. A complete
    // list's footer starts nothing, so no page past its end is asked.
    ++m_page;
    QPointer<OrdinaryEduViewController> self(this);
    ItemPageRequest::send(m_page, m_columnModel ? m_columnModel->COLUMNSCODE() : QVariant(), [self](const QVariant &reply) {
        if (!self)
            return;
        if (!reply.isValid()) {
            // The footer is released on failure too, otherwise it would stay in its refreshing
            // state.
            self->m_tableView->refreshFooter()->endRefreshing();
            self->showTextMessage(QStringLiteral("网络不给力"));
            return;
        }
        const auto items = BaseModel::createList<ContentModel>(reply.toMap().value(QStringLiteral("rows")));
        // A page shorter than kPageSize ends the list. With 60 items and 30 a page, page 2 is
        // full, so page 3 is still asked for and comes back empty.
        self->m_tableView->refreshFooter()->endRefreshingAfterPage(items.size(), ItemPageRequest::kPageSize);
        if (items.isEmpty())
            return;
        self->m_tableView->items().append(items);
        self->m_tableView->reloadData();
    });
}

void OrdinaryEduViewController::_afterLoadData(const QVariant &reply)
{
    hideHUD();
    // A reply that is not a map has no "rows" and is treated like an empty column.
    const auto items = BaseModel::createList<ContentModel>(reply.toMap().value(QStringLiteral("rows")));
    m_tableView->refreshFooter()->endRefreshingAfterPage(items.size(), ItemPageRequest::kPageSize);
    if (items.isEmpty()) {
        showTextMessage(QStringLiteral("没有数据"));
        return;
    }
    m_tableView->setItems(items);
    m_tableView->reloadData();
}

void OrdinaryEduViewController::_initBottomView()
{
    QPointer<OrdinaryEduViewController> self(this);
    // The order of the titles has to match buttonAction, which takes 1000 for the collected list
    // and 1001 for the downloaded one.
    ItemListBottomBar::make(view(), screenHeight() - 64 - 40, screenWidth(), {QStringLiteral("收藏"), QStringLiteral("下载")}, 1000,
                            [self](int tag) {
                                if (self)
                                    self->buttonAction(tag);
                            });
}

void OrdinaryEduViewController::buttonAction(int tag)
{
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    const QVariant code = m_columnModel ? m_columnModel->COLUMNSCODE() : QVariant();
    if (tag == 1000) {
        auto *list = new CollectionListViewController;
        list->setColumnsCode(code);
        nav->pushViewController(list, true);
    } else if (tag == 1001) {
        auto *list = new DownLoadListViewController;
        list->setColumnsCode(code);
        nav->pushViewController(list, true);
    }
}
