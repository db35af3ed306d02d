/*
 * Drives one block through its states: spinner from construction, then either the table once a
 * list is set or the reload button once a failure is reported. The two list setters fill separate
 * stores and choose the mode flag, which row counts, cells, heights, header and taps all consult,
 * so those methods must agree on the row layout. Pressing reload returns the block to its spinner
 * and asks the delegate to fetch; the answer comes back through a list setter or the failure flag.
 * Taps need an enclosing view controller, which presents or pushes the next screen.
 */
#include "broadcast/KuaiboFrontTableView.h"

#include "broadcast/BigTableViewCell.h"
#include "broadcast/BlessViewController.h"
#include "broadcast/CommonTableViewCell.h"
#include "broadcast/HtmlViewController.h"
#include "broadcast/KuaiboFrontTableViewDelegate.h"
#include "broadcast/KuaiboTableViewCell.h"
#include "broadcast/LookMoreTableViewCell.h"
#include "broadcast/LookMoreTableViewController.h"
#include "broadcast/TitleHeaderView.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Takes a waiting cell of this type from the table, or makes one when there is none or the cast
// fails. A reused cell can still hold the content of its former row, so callers set the model on
// every cell that shows a record.
template <typename Cell>
Cell *dequeue(platform::TableView *table)
{
    if (auto *cell = qobject_cast<Cell *>(table->dequeueReusableCellWithIdentifier(Cell::reuseIdentifier())))
        return cell;
    return new Cell();
}

} // namespace

// The container is created first because the other widgets are its children. Qt stacks siblings in
// creation order, so the background picture stays behind the table, and the spinner and reload
// button lie above it.
KuaiboFrontTableView::KuaiboFrontTableView(QWidget *parent)
    : QWidget(parent),
      m_view(new QWidget(this)),
      m_backIV(new QLabel(m_view)),
      m_tableView(new platform::TableView(m_view)),
      m_actInView(new platform::ActivityIndicatorView(m_view)),
      m_reloadButton(new QPushButton(QStringLiteral("加载失败，点击重新加载"), m_view))
{
    setup();
    // A web page is one tap away: the engine may start while the list stands still.
    platform::WebView::prepareEngineAhead(this);
}

void KuaiboFrontTableView::setup()
{
    m_view->setObjectName(QStringLiteral("view"));
    m_backIV->setObjectName(QStringLiteral("backIV"));
    m_backIV->setScaledContents(true);
    m_backIV->setPixmap(platform::Images::named(QStringLiteral("今日特别推荐.png")));
    m_backIV->setStyleSheet(QStringLiteral("background: white; border: 1px solid rgb(225, 225, 225); border-radius: 6px;"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_reloadButton->setObjectName(QStringLiteral("reloadButton"));
    m_reloadButton->setFlat(true);
    m_reloadButton->setHidden(true);
    connect(m_reloadButton, &QPushButton::clicked, this, [this] { clickReloadButton(); });
    setupTableView();
    m_actInView->setObjectName(QStringLiteral("actInView"));
    m_actInView->setNumberOfCircles(3);
    m_actInView->setRadius(5);
    m_actInView->startAnimating();
}

// The block is both data source and delegate of its table. The table stays hidden until shown()
// has rows for it, leaving the spinner visible on the background.
void KuaiboFrontTableView::setupTableView()
{
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setScrollEnabled(false);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setHidden(true);
}

// Stores a batch and drops any news, so only one store is filled at a time. An empty list leaves
// the mode flag as it was; on a fresh block that is news mode.
void KuaiboFrontTableView::setDataList(const KuaiBoMessageList &list)
{
    m_batch = list;
    m_news.clear();
    if (!list.isEmpty())
        m_isKuaibo = true;
    shown();
}

// The counterpart for news: it empties the batch, and only a list with items switches the block to
// news mode.
void KuaiboFrontTableView::setDataList(const KuaiboNewsList &list)
{
    m_news = list;
    m_batch.clear();
    if (!list.isEmpty())
        m_isKuaibo = false;
    shown();
}

// The flag has to be set before the reload, since the row count is 0 without it. The layout comes
// last because the table's height is taken from the content size of the reloaded rows.
void KuaiboFrontTableView::shown()
{
    m_hasList = true;
    stopAndHideActivityIndicator();
    m_tableView->reloadData();
    m_tableView->setHidden(false);
    layoutSubviews();
}

// Reporting a failure swaps spinner and table for the reload button, raised so that it receives
// the click. Passing false only stores the flag and changes nothing on screen.
void KuaiboFrontTableView::setIsFail(bool fail)
{
    m_isFail = fail;
    if (!fail)
        return;
    stopAndHideActivityIndicator();
    m_tableView->setHidden(true);
    m_reloadButton->setHidden(false);
    m_reloadButton->raise();
}

// Puts the block back into its loading look before calling the delegate, so an answer that arrives
// during the call is not overwritten. The button must be hidden here because shown() does not
// touch it.
void KuaiboFrontTableView::clickReloadButton()
{
    m_actInView->setHidden(false);
    m_actInView->startAnimating();
    m_reloadButton->setHidden(true);
    m_isFail = false;
    if (m_delegate)
        m_delegate->clickReloadButtonWithKuaiboFrontTableView(this);
}

void KuaiboFrontTableView::stopAndHideActivityIndicator()
{
    m_actInView->stopAnimating();
    m_actInView->setHidden(true);
}

void KuaiboFrontTableView::resizeEvent(QResizeEvent *) { layoutSubviews(); }

void KuaiboFrontTableView::layoutSubviews()
{
    m_view->setGeometry(rect());
    m_backIV->setGeometry(m_view->rect());
    m_reloadButton->setGeometry(m_view->rect());
    // Centres the spinner by its own size: half its width and height are taken off the middle
    // point.
    m_actInView->move(m_view->rect().center() - QPoint(m_actInView->width() / 2, m_actInView->height() / 2));
    // The table is as tall as its content rather than the block, which fits since it does not
    // scroll. Before a list arrives there is no content to measure.
    if (m_hasList)
        m_tableView->setGeometry(0, 0, m_view->width(), m_tableView->contentSize().height());
}

int KuaiboFrontTableView::numberOfRowsInSection(platform::TableView *, int)
{
    if (!m_hasList)
        return 0;
    // A batch shows its first two records; one record gives one row.
    if (m_isKuaibo)
        return int(qMin<qsizetype>(2, m_batch.size()));
    // The extra row is the look-more row, at index n: 8 news items give 9 rows, 0 to 8. An empty
    // news list still gives that one row.
    return int(m_news.size()) + 1;
}

// Must follow the same order as the row count and heights. In batch mode row 0 is the big cell and
// row 1 a common one; in news mode row 0 is the large picture cell, rows 1 to n-1 are common and
// row n is look-more.
platform::TableViewCell *KuaiboFrontTableView::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    const int row = ip.row;
    if (m_isKuaibo) {
        if (row == 0) {
            auto *cell = dequeue<BigTableViewCell>(table);
            cell->setKbModel(m_batch.value(0));
            return cell;
        }
        auto *cell = dequeue<CommonTableViewCell>(table);
        cell->setKbModel(m_batch.value(row));
        return cell;
    }
    const int n = int(m_news.size());
    // Without the check on n, an empty list would put a news cell with no record where the
    // look-more row belongs.
    if (row == 0 && n > 0) {
        auto *cell = dequeue<KuaiboTableViewCell>(table);
        cell->setKbNews(m_news.value(0));
        return cell;
    }
    if (row < n) {
        auto *cell = dequeue<CommonTableViewCell>(table);
        cell->setKbNews(m_news.value(row));
        return cell;
    }
    return dequeue<LookMoreTableViewCell>(table);
}

// These heights and the 30 of the header add up to the block heights the page reserves. Two batch
// rows take 30 + 100 + 90 = 220; n news items take 30 + 240 + 90(n - 1) + 40 = 90n + 220. Change
// one side and the other has to follow.
int KuaiboFrontTableView::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (m_isKuaibo)
        return ip.row == 0 ? 100 : 90;
    const int n = int(m_news.size());
    // Tested before row 0, so that with no news the single row gets the look-more height of 40
    // rather than 240.
    if (ip.row == n)
        return 40;
    return ip.row == 0 ? 240 : 90;
}

int KuaiboFrontTableView::heightForHeaderInSection(platform::TableView *, int) { return 30; }

// The news title comes from the first item, as the list itself carries no category name. An empty
// news list leaves the label's text unset.
QWidget *KuaiboFrontTableView::viewForHeaderInSection(platform::TableView *, int)
{
    auto *header = new TitleHeaderView();
    if (m_isKuaibo)
        header->titleLabel()->setText(QStringLiteral("快播推送"));
    else if (!m_news.isEmpty())
        header->titleLabel()->setText(JsonValue::text(m_news.first()->categoryName()));
    return header;
}

void KuaiboFrontTableView::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (m_isKuaibo)
        openBatch(ip.row);
    else
        openNews(ip.row);
}

void KuaiboFrontTableView::openBatch(int row)
{
    // An index outside the batch yields a null record, which the next check turns into a tap
    // without effect.
    const auto record = m_batch.value(row);
    platform::ViewController *owner = platform::viewController(this);
    if (!record || !owner)
        return;
    // A record without a page address is shown as text in a presented greeting view, which needs
    // no navigation controller; one with an address is pushed as a page.
    if (!JsonValue::isSet(record->htmlUrl())) {
        auto *bless = new BlessViewController();
        bless->setContentString(JsonValue::text(record->fileContent()));
        bless->setLabelString(JsonValue::text(record->fileTitle()));
        owner->presentViewController(bless, true, [] {});
        return;
    }
    auto *html = new HtmlViewController();
    html->setTitleStr(JsonValue::text(record->fileTitle()));
    html->setHtmlStr(ServerConfig::OABaseURL() + JsonValue::text(record->htmlUrl()));
    html->setHtmlFilterStr(ServerConfig::OABaseURL() + JsonValue::text(record->htmlFilterImgUrl()));
    // With no navigation controller nothing takes over the new screen, so it is deleted here.
    if (auto *nav = owner->navigationController())
        nav->pushViewController(html, true);
    else
        delete html;
}

void KuaiboFrontTableView::openNews(int row)
{
    platform::ViewController *owner = platform::viewController(this);
    platform::NavigationController *nav = owner ? owner->navigationController() : nullptr;
    // Both the look-more row and the news rows push a screen, so a navigation controller is
    // required. The empty check also protects the calls to first() below, since an empty list
    // still shows its look-more row.
    if (!nav || m_news.isEmpty())
        return;
    const int n = int(m_news.size());
    // Row n is the look-more row, for example row 8 of 8 items. Category code and title are read
    // from the first item, which stands for the whole list.
    if (row == n) {
        auto *more = new LookMoreTableViewController();
        more->setNewsCategoryCode(JsonValue::text(m_news.first()->newsCategoryCode()));
        more->setTitleString(JsonValue::text(m_news.first()->categoryName()));
        nav->pushViewController(more, true);
        return;
    }
    const auto news = m_news.value(row);
    // An item without a page has nowhere to go.
    if (!news || !JsonValue::isNonEmpty(news->htmlUrl()))
        return;
    nav->pushViewController(HtmlViewController::forNews(news), true);
}
