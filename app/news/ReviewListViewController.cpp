/*
 * Shows an article's comments in a table and sends a reader's reactions to them. The first page is
 * asked for once the view has loaded, further ones when the footer refreshes; both go through one
 * request, whose reply handler fills the record array and reloads the table. The table then reads
 * rows and heights back through the data source and delegate methods. Reactions from a row arrive
 * as three delegate calls that share one posting method, which changes the row's labels directly
 * and leaves the records alone.
 */
#include "news/ReviewListViewController.h"

#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "model/JsonValue.h"
#include "news/ButtomView.h"
#include "news/CommentCell.h"
#include "news/NewsBarActions.h"
#include "news/NewsPaths.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/TextMetrics.h"

#include <QLabel>
#include <QPushButton>

ReviewListViewController::ReviewListViewController(QObject *parent) : BaseViewController(parent) {}

// The table and footer have to exist before the last two calls: the reply handler reloads
// m_tableView, and loadNewAndMore uses m_refreshFooter without a null check.
void ReviewListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("评论列表"));
    m_reviewArray.clear();
    m_rowHeights.clear();
    m_page = 1;
    _initTableView();
    loadReviewData();
    loadNewAndMore();
}

void ReviewListViewController::_initTableView()
{
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("reviewTable"));
    m_tableView->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // An empty footer: no separators under the last row (the table gives it no height).
    m_tableView->setTableFooterView(new QWidget);
    m_refreshFooter = new platform::RefreshControl(platform::RefreshControl::Kind::Footer);
    m_refreshFooter->setScrollView(m_tableView);
    m_tableView->show();
}

// The block holds a QPointer instead of a bare this, so a refresh that fires after the controller
// is gone does nothing.
void ReviewListViewController::loadNewAndMore()
{
    QPointer<ReviewListViewController> self(this);
    m_refreshFooter->setBeginRefreshingBlock([self] {
        if (self)
            self->loadMoreData();
    });
}

// Asks for the page m_page stands at, which is 1 when viewDidLoad calls it, and replaces the list
// with the reply.
void ReviewListViewController::loadReviewData() { request(m_page, false); }

void ReviewListViewController::loadMoreData()
{
    // The page is raised before asking and stays raised whatever comes back.
    ++m_page;
    request(m_page, true);
}

// Fetches one page. With more false the reply replaces the list, with more true it is appended.
// The user id is sent as it is, even null, since reading the list does not require a login here.
void ReviewListViewController::request(int page, bool more)
{
    OrderedParams params{{QStringLiteral("page"), page},
                         {QStringLiteral("rows"), kPageSize},
                         {QStringLiteral("articleId"), m_articleId},
                         {QStringLiteral("userId"), NewsBarActions::userId()}};
    QPointer<ReviewListViewController> self(this);
    DOVDataService::requestWithURL(QString::fromLatin1(NewsPaths::kComments), params, QStringLiteral("GET"),
                                   [self, more](const QVariant &reply) {
                                       if (!self)
                                           return;
                                       // The heights go together with the records they were
                                       // measured from; left behind, they would be applied to new
                                       // comments at the same indexes. A first page that got no
                                       // reply clears both as well.
                                       if (!more) {
                                           self->m_reviewArray.clear();
                                           self->m_rowHeights.clear();
                                       }
                                       // A reply that is no map, or has no rows, counts as a page
                                       // of zero. The footer below is given the number of rows
                                       // received, not of records created, so ten rows with one
                                       // skipped still make a full page.
                                       const QVariant rows = reply.typeId() == QMetaType::QVariantMap
                                                                 ? reply.toMap().value(QStringLiteral("rows"))
                                                                 : QVariant();
                                       self->m_reviewArray += BaseModel::createList<ReviewModel>(
                                           rows, BaseModel::OtherElements::Skipped);
                                       // A first page reloads even without a reply, because the
                                       // array was just emptied and the table must learn of it. A
                                       // further page without a reply has added nothing to show.
                                       if (reply.isValid() || !more)
                                           self->m_tableView->reloadData();
                                       // A page that got no reply ends the refreshing too, so
                                       // the next pull asks again.
                                       if (self->m_refreshFooter && reply.isValid())
                                           self->m_refreshFooter->endRefreshingAfterPage(rows.toList().size(), kPageSize);
                                       else if (more && self->m_refreshFooter)
                                           self->m_refreshFooter->endRefreshing();
                                   });
}

// Gives 60 plus 20 for each line of text, with 20 of the view's width kept off the line. On a view
// 320 wide a line is 300: text 650 wide gives 2.17, the remainder adds 1, and 3.17 is cut to 3
// lines, so 120. Text exactly 600 wide has no remainder and gives 2 lines, so 100.
int ReviewListViewController::rowHeight(const QString &content, int viewWidth)
{
    if (content.isEmpty())
        return 60;
    QFont font;
    font.setPixelSize(12);
    // The limit is wide enough to measure the text without wrapping; the lines are then worked out
    // from this one width.
    const int w = platform::TextMetrics::size(content, font, QSize(10000000, 20)).width();
    const int line = viewWidth - 20;
    // A view no wider than 20 would have the division and the remainder below work with zero or a
    // negative line.
    if (line <= 0)
        return 60;
    double lines = double(w) / line;
    if (w % line != 0)
        lines += 1;
    return 20 * int(lines) + 60;
}

int ReviewListViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (ip.row < 0 || ip.row >= m_reviewArray.size())
        return 60;
    const int width = view()->width();
    // Line counts depend on the width, so a changed width makes every cached height stale. The
    // initial -1 differs from a real width, so the first call passes through here too.
    if (width != m_rowHeightsWidth) {
        m_rowHeights.clear();
        m_rowHeightsWidth = width;
    }
    // Measures in order up to the row asked for: with 10 heights cached and row 12 wanted, it adds
    // rows 10, 11 and 12. The cache's size is the index of the next record to measure, which keeps
    // both lists aligned.
    while (m_rowHeights.size() <= ip.row)
        m_rowHeights.append(rowHeight(JsonValue::text(m_reviewArray[m_rowHeights.size()]->CONTENT()), width));
    return m_rowHeights[ip.row];
}

QWidget *ReviewListViewController::viewForHeaderInSection(platform::TableView *, int)
{
    auto *label = new QLabel(QStringLiteral("   热门评论"));
    label->setObjectName(QStringLiteral("reviewHeader"));
    label->setGeometry(0, 0, screenWidth(), 30);
    label->setStyleSheet(QStringLiteral("background: rgb(248, 248, 255);"));
    return label;
}

platform::TableViewCell *ReviewListViewController::cellForRowAtIndexPath(platform::TableView *table,
                                                                         platform::IndexPath ip)
{
    // The cast gives null when there is no cell to reuse or it is of another class. Delegate and
    // model are set on reused cells too, since those last served another row.
    auto *cell = qobject_cast<CommentCell *>(table->dequeueReusableCellWithIdentifier(CommentCell::reuseId()));
    if (!cell)
        cell = new CommentCell;
    cell->setDelegate(this);
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->setModel(m_reviewArray.value(ip.row));
    return cell;
}

void ReviewListViewController::zanReviewOfCommentID(const QString &commentId, CommentCell *cell)
{
    sendAction(commentId, cell, QStringLiteral("1"));
}

void ReviewListViewController::stepReviewOfCommentID(const QString &commentId, CommentCell *cell)
{
    sendAction(commentId, cell, QStringLiteral("2"));
}

void ReviewListViewController::repoprtReviewOfCommentID(const QString &commentId, CommentCell *cell)
{
    sendAction(commentId, cell, QStringLiteral("3"));
}

// Posts one reaction: type "1" praises, "2" treads, "3" reports. A null user id means nobody is
// logged in, and the call ends before anything is sent.
void ReviewListViewController::sendAction(const QString &commentId, CommentCell *cell, const QString &type)
{
    const QString user = NewsBarActions::userId();
    if (user.isNull()) {
        showTextMessage(QStringLiteral("请登录后操作"));
        return;
    }
    OrderedParams params{{QStringLiteral("commentaryId"), commentId},
                         {QStringLiteral("userId"), user},
                         {QStringLiteral("actionType"), type}};
    QPointer<ReviewListViewController> self(this);
    // The cell may be destroyed while the request is under way; the success message still appears
    // then, and the label update is skipped.
    QPointer<CommentCell> row(cell);
    DOVDataService::requestWithURL(
        QString::fromLatin1(NewsPaths::kCommentAction), params, QStringLiteral("POST"),
        [self, row, type](const QVariant &reply) {
            if (!self)
                return;
            if (!reply.isValid()) {
                self->showTextMessage(QStringLiteral("网络不给力"));
                return;
            }
            const QString result = reply.typeId() == QMetaType::QVariantMap
                                       ? JsonValue::text(reply.toMap().value(QStringLiteral("result")))
                                       : QString();
            // Holds the messages of one reaction beside the result code that means it was already
            // made, so the three types share the branches below. The messages are not ASCII and
            // need fromUtf8; the codes are, so QLatin1String will do.
            struct Texts {
                const char *success, *repeat, *failed, *repeatResult;
            };
            static const Texts praise{"赞成功", "已赞", "赞失败", "error_praise"};
            static const Texts tread{"踩成功", "已踩", "踩失败", "error_tread"};
            static const Texts report{"举报成功", "已举报", "举报失败", "error_report"};
            const Texts &t = type == QLatin1String("1") ? praise : type == QLatin1String("2") ? tread : report;
            if (result == QLatin1String("success")) {
                self->showTextMessage(QString::fromUtf8(t.success));
                if (!row)
                    return;
                // Only the row on screen changes; the record keeps its counts.
                QLabel *label = type == QLatin1String("1")   ? row->zanLabel()
                                : type == QLatin1String("2") ? row->stepLabel()
                                                             : row->reportLabel();
                // Counts up from the text on the label, so "12" becomes "13". A report changes its
                // count but no button image.
                label->setText(QString::number(JsonValue::intValue(label->text()) + 1));
                if (type == QLatin1String("1"))
                    ButtomView::setButtonImage(row->zanBtn(), QStringLiteral("praise.png"));
                else if (type == QLatin1String("2"))
                    ButtomView::setButtonImage(row->stepBtn(), QStringLiteral("steped.png"));
            } else if (result == QLatin1String(t.repeatResult)) {
                self->showTextMessage(QString::fromUtf8(t.repeat));
            } else if (result == QLatin1String("error_request")) {
                self->showTextMessage(QString::fromUtf8(t.failed));
            }
        });
}
