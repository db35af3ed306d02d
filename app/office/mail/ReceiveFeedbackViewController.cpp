/*
 * Shows who received and read one mail, a page at a time, with two drop-down filters above the
 * list. The filter values and the page number are shared state that request() reads for every
 * load. First-page loads replace the rows and next-page loads append to them. Scroll callbacks
 * pass through m_paging to choose a load, and a touched menu row changes one filter and starts
 * again from page 1.
 */
#include "office/mail/ReceiveFeedbackViewController.h"

#include "office/mail/MailLogin.h"
#include "office/mail/MailPaging.h"
#include "office/mail/MailRequests.h"
#include "office/mail/ReceiveFeedBackCell.h"
#include "model/JsonValue.h"

#include "platform/ui/Animation.h"

#include <QLabel>

namespace {

constexpr int kFeedbackBarHeight = 40;

} // namespace

ReceiveFeedbackViewController::ReceiveFeedbackViewController(QObject *parent) : PushedMailScreen(parent) {}

void ReceiveFeedbackViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    setTitle(QStringLiteral("接收反馈"));
    m_feedbackModelArray.clear();
    m_pageNumber = 1;
    // Both filters start unset; only a choice in a menu gives them "1" or "0".
    m_isReaded = QString();
    m_isReceived = QString();
    initViews();
    loadFeedBackData();
}

QPushButton *ReceiveFeedbackViewController::filterButton(const QString &name, const QString &title, int x, int w)
{
    auto *b = new QPushButton(title, view());
    b->setObjectName(name);
    b->setCheckable(true);
    b->setGeometry(x, 0, w, kFeedbackBarHeight);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:white;color:black;}"
                                    "QPushButton:checked{color:rgb(255,128,0);}"));
    return b;
}

void ReceiveFeedbackViewController::initViews()
{
    const int w = screenWidth();
    auto *caption = new QLabel(QStringLiteral("接收人"), view());
    caption->setGeometry(15, 0, w / 3 - 15, kFeedbackBarHeight);
    m_receiveStateButton = filterButton(QStringLiteral("receiveStateButton"), QStringLiteral("接收状态"), w / 3, w / 3);
    // The last column takes what the integer division leaves over: at width 320 it starts at 213
    // and is 107 wide, so it ends exactly at the right edge.
    m_readStateButton = filterButton(QStringLiteral("readStateButton"), QStringLiteral("阅读状态"), 2 * w / 3, w - 2 * w / 3);
    connect(m_receiveStateButton, &QPushButton::clicked, this, [this] { selectReceiveState(); });
    connect(m_readStateButton, &QPushButton::clicked, this, [this] { selectReadState(); });

    m_feedbackTableView = new BaseMJTableView(QRect(0, kFeedbackBarHeight, w, screenHeight() - 64 - kFeedbackBarHeight),
                                              platform::TableView::Style::Plain, view());
    m_feedbackTableView->setObjectName(QStringLiteral("feedbackTableView"));
    m_feedbackTableView->setHasRefreshFooter(true);
    m_feedbackTableView->setHasRefreshHeader(true);
    // A page of ten receivers is shorter than the list; it must still be pulled past its end.
    m_feedbackTableView->setAlwaysBounceVertical(true);
    m_feedbackTableView->setDataSource(this);
    m_feedbackTableView->setDelegate(this);
    m_feedbackTableView->show();

    // Makes a closed menu, of height 0, directly under its button. QRect's bottom() is the last
    // row inside the rectangle, 39 for a bar 40 high, so adding 1 puts the menu at 40.
    auto menu = [this](QPushButton *button, const QStringList &rows) {
        const QRect b = button->geometry();
        auto *m = new MyMenuView(QRect(b.x(), b.bottom() + 1, b.width(), 0), view());
        // Set before the titles, because setDataList reloads the menu's table and the row heights
        // are worked out from this value.
        m->setMaxHeight(kMenuMaxHeight);
        m->setDataList(rows);
        m->setDelegate(this);
        m->raise();
        return m;
    };
    // The "yes" title must come first in both menus: menuViewDidSelectRowAtIndex turns row 0 into
    // "1" and the other row into "0".
    m_receiveStateView = menu(m_receiveStateButton, {QStringLiteral("已接收"), QStringLiteral("未接收")});
    m_receiveStateView->setObjectName(QStringLiteral("receiveStateView"));
    m_readStateView = menu(m_readStateButton, {QStringLiteral("已阅读"), QStringLiteral("未阅读")});
    m_readStateView->setObjectName(QStringLiteral("readStateView"));
}

void ReceiveFeedbackViewController::request(std::function<void(const QVariant &)> done)
{
    // Without a mail model an invalid QVariant is sent as the file code. Filters and page are read
    // at this moment, so callers set them before calling.
    MailRequests::getReceiversFeedback(m_fileModel ? m_fileModel->fileCode() : QVariant(), m_isReaded, m_isReceived,
                                       m_pageNumber, std::move(done));
}

void ReceiveFeedbackViewController::replaceRows(const QVariant &reply)
{
    // The rows are replaced before the reload, since the table asks for its cells from this array.
    // The footer gets the row count and the page size, by which it can tell a short last page.
    m_feedbackModelArray = MailRequests::feedbackRows(reply);
    m_feedbackTableView->refreshFooter()->endRefreshingAfterPage(m_feedbackModelArray.size(), MailRequests::kPageSize);
    m_feedbackTableView->reloadData();
}

// Loads the first page behind a loading notice, on opening and after a filter change; loadNewData
// is its counterpart for a pull, with the header showing progress instead.
void ReceiveFeedbackViewController::loadFeedBackData()
{
    m_pageNumber = 1;
    if (!MailLogin::ensure(this))
        return;
    showHUD(QStringLiteral("正在加载"));
    QPointer<ReceiveFeedbackViewController> self(this);
    request([self](const QVariant &reply) {
        if (!self)
            return;
        // The notice goes away whether or not the reply is valid; a failed load keeps the rows
        // already shown.
        self->hideHUD();
        if (reply.isValid())
            self->replaceRows(reply);
    });
}

void ReceiveFeedbackViewController::loadNewData()
{
    m_pageNumber = 1;
    if (!MailLogin::ensure(this))
        return;
    QPointer<ReceiveFeedbackViewController> self(this);
    request([self](const QVariant &reply) {
        if (!self)
            return;
        // Ended before the reply is checked, so a failed reload doesn't leave the header spinning.
        self->m_feedbackTableView->refreshHeader()->endRefreshing();
        if (reply.isValid())
            self->replaceRows(reply);
    });
}

void ReceiveFeedbackViewController::loadMoreData()
{
    // A complete list asks no more until its first page is loaded again.
    if (m_feedbackTableView->refreshFooter()->hasNoMoreData())
        return;
    if (!MailLogin::ensure(this))
        return;
    ++m_pageNumber;
    QPointer<ReceiveFeedbackViewController> self(this);
    request([self](const QVariant &reply) {
        if (!self)
            return;
        const auto more = MailRequests::feedbackRows(reply);
        // Only a valid reply is measured against the page size. A failed one just ends the
        // refreshing, so that its lack of rows isn't taken for the end of the list.
        if (reply.isValid())
            self->m_feedbackTableView->refreshFooter()->endRefreshingAfterPage(more.size(), MailRequests::kPageSize);
        else
            self->m_feedbackTableView->refreshFooter()->endRefreshing();
        if (more.isEmpty())
            return;
        // Added after the rows of earlier pages, which keep their row numbers.
        self->m_feedbackModelArray.append(more);
        self->m_feedbackTableView->reloadData();
    });
}

void ReceiveFeedbackViewController::scrollViewWillEndDragging(platform::ScrollView *scrollView, QPointF, QPoint *)
{
    // Must come before the list rests: the paging object notes the release here and decides in
    // cameToRest.
    m_paging.letGo(scrollView);
}

void ReceiveFeedbackViewController::scrollViewDidEndDecelerating(platform::ScrollView *scrollView)
{
    m_paging.cameToRest(scrollView, [this] { loadNewData(); }, [this] { loadMoreData(); });
}

// Opens or closes one menu. The button's colour and the expanded flag change at once, not when the
// animation ends, so a quick second touch already sees the new state.
void ReceiveFeedbackViewController::slide(MyMenuView *menu, QPushButton *button, bool open)
{
    // A checkable button flips itself on a click; setting it here ties it to the menu also when
    // the menu is closed by a chosen row or by the other button.
    button->setChecked(open);
    menu->setIsExpand(open);
    menu->raise();
    const int h = open ? int(menu->maxHeight()) : 0;
    // The box and its inner table move to the same height together, with position and width
    // unchanged.
    platform::Animation::run({{menu, "geometry", QRect(menu->x(), menu->y(), menu->width(), h)},
                              {menu->tableView(), "geometry", QRect(0, 0, menu->width(), h)}},
                             kMenuMs, menu);
}

void ReceiveFeedbackViewController::showReceiveStateView() { slide(m_receiveStateView, m_receiveStateButton, true); }
void ReceiveFeedbackViewController::hideReceiveStateView() { slide(m_receiveStateView, m_receiveStateButton, false); }
void ReceiveFeedbackViewController::showReadStateView() { slide(m_readStateView, m_readStateButton, true); }
void ReceiveFeedbackViewController::hideReadStateView() { slide(m_readStateView, m_readStateButton, false); }

void ReceiveFeedbackViewController::selectReceiveState()
{
    // The other menu is closed first, so at most one is open. With the read menu open, a touch on
    // the receive button closes it and opens the receive menu; a second touch closes that one too.
    if (m_readStateView->isExpand())
        hideReadStateView();
    if (m_receiveStateView->isExpand())
        hideReceiveStateView();
    else
        showReceiveStateView();
}

void ReceiveFeedbackViewController::selectReadState()
{
    if (m_receiveStateView->isExpand())
        hideReceiveStateView();
    if (m_readStateView->isExpand())
        hideReadStateView();
    else
        showReadStateView();
}

// Finds the filter by which menu sent the touch, closes that menu, writes the chosen title on its
// button and stores the value. The other filter is kept, so the two combine in the next request.
void ReceiveFeedbackViewController::menuViewDidSelectRowAtIndex(MyMenuView *menu, int index)
{
    const QString value = index == 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (menu == m_receiveStateView) {
        hideReceiveStateView();
        m_receiveStateButton->setText(menu->dataList().value(index));
        m_isReceived = value;
    } else if (menu == m_readStateView) {
        hideReadStateView();
        m_readStateButton->setText(menu->dataList().value(index));
        m_isReaded = value;
    } else {
        // A menu that is neither of the two changes no filter, so nothing is loaded.
        return;
    }
    // A changed filter makes the loaded pages out of date, so loading restarts at page 1.
    loadFeedBackData();
}

platform::TableViewCell *ReceiveFeedbackViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<ReceiveFeedBackCell *>(table->dequeueReusableCellWithIdentifier(ReceiveFeedBackCell::identifier()));
    if (!cell) {
        cell = ReceiveFeedBackCell::cell();
        // Set once when the cell is made; a reused cell already has it. Rows here are only read,
        // so a touch shows no selection.
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    // at() needs a row inside the array, so the array and the table's row count must change
    // together, with a reload after each change.
    const FeedBackModel &m = *m_feedbackModelArray.at(ip.row);
    const QString read = JsonValue::text(m.isreaded());
    if (read == QStringLiteral("1") || read == QStringLiteral("0"))
        cell->setReadStateHighlighted(read == QStringLiteral("1"));
    const QString received = JsonValue::text(m.isreceived());
    if (received == QStringLiteral("1") || received == QStringLiteral("0"))
        cell->setReceiveStateHighlighted(received == QStringLiteral("1"));
    cell->nameLabel()->setText(JsonValue::text(m.receiverName()));
    return cell;
}

int ReceiveFeedbackViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    // The same constant centres the marks in the cell's layout, so the two must stay equal.
    return ReceiveFeedBackCell::kRowHeight;
}
