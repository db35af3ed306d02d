/*
 * Shows the reviewed questions as pages of a sideways table, with a bar of three items below it.
 * Bar taps go through itemAction and moveTo, while drags are redirected in
 * scrollViewWillEndDragging. Both paths must keep three things in step: the scroll position, the
 * table's current page and the position label. Pages count from 0 and the label from 1.
 */
#include "learning/LookResultViewController.h"

#include "learning/AnswerTableView.h"
#include "learning/ExamLook.h"
#include "learning/QuestionTableView.h"
#include "learning/TabItem.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ViewTag.h"

namespace {
constexpr int kResultPageTag = 1000;
const QString kResultPageCell = QStringLiteral("cellId");
} // namespace

LookResultViewController::LookResultViewController(QObject *parent) : BaseViewController(parent) {}

void LookResultViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("查看答案"));
    ExamLook::tileBackground(view());
    const int w = screenWidth();
    m_tableView = new QuestionTableView(view());
    m_tableView->setGeometry(10, 0, w - 20, screenHeight() - 64 - 49);
    m_tableView->setDataSource(this);
    m_tableView->setScrollDelegate(this);
    m_tableView->setBounces(false);
    // A page as wide as the pager, so no inset is needed.
    m_tableView->setRowHeight(w - 20);

    auto *bar = new QWidget(view());
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setGeometry(0, m_tableView->geometry().bottom() + 1, w, 49);
    // Whole-number division can leave a strip of up to two pixels at the right: 320 gives columns
    // of 106 and 2 left over.
    const int column = w / 3;
    const QStringList pictures{QStringLiteral("上一题.png"), QString(), QStringLiteral("下一题-.png")};
    const QStringList names{QStringLiteral("previousItem"), QStringLiteral("progressItem"), QStringLiteral("nextItem")};
    for (int i = 0; i < 3; ++i) {
        auto *item = new TabItem(QRect(i * column, 0, column, 49), pictures.at(i), bar);
        item->setObjectName(names.at(i));
        // Adding the index works because the three tags are consecutive: 2014, 2015 and 2016.
        platform::ViewTag::setTag(item, PreviousTag + i);
        connect(item, &TabItem::clicked, this, [this, i] { itemAction(PreviousTag + i); });
        // Only the middle item goes on to receive the label.
        if (i != 1)
            continue;
        // The position label lies on the middle item, which does nothing.
        m_questionNumLabel = new QLabel(QStringLiteral("1/%1").arg(m_topicModelArr.size()), item);
        m_questionNumLabel->setObjectName(QStringLiteral("questionNumLabel"));
        // White words on the cream bar cannot be read: they stand on a brown pill.
        m_questionNumLabel->setGeometry((column - 84) / 2, 8, 84, 33);
        m_questionNumLabel->setAlignment(Qt::AlignCenter);
        m_questionNumLabel->setFont(platform::Fonts::bold(20));
        m_questionNumLabel->setStyleSheet(QStringLiteral("color: white; background: rgb(110, 66, 30); border-radius: 16px;"));
        // Clicks on the label pass to the item beneath it.
        m_questionNumLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        platform::ViewTag::setTag(m_questionNumLabel, ProgressTag);
    }
    m_tableView->reloadData();
    m_tableView->setBack();
}

// Before the view has loaded there is no table, and the page reads as 0.
int LookResultViewController::currentPage() const { return m_tableView ? m_tableView->currentPage() : 0; }

platform::TableViewCell *LookResultViewController::cellForRowAtIndexPath(HorizonTableView *table, platform::IndexPath ip)
{
    platform::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kResultPageCell);
    AnswerTableView *page = nullptr;
    if (!cell) {
        cell = new platform::TableViewCell(kResultPageCell);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        cell->setShowsSeparator(false);
        page = new AnswerTableView(cell->contentView());
        platform::ViewTag::setTag(page, kResultPageTag);
    } else {
        // A reused cell already holds its page, which is found again by the tag given at creation.
        // The cast relies on that tag marking nothing else in the cell.
        page = static_cast<AnswerTableView *>(platform::ViewTag::viewWithTag(cell->contentView(), kResultPageTag));
    }
    // New and reused pages are set up alike. The number, the question and the scroll offset are
    // all replaced, or a reused page would keep those of its former question.
    page->setGeometry(0, 0, table->rowHeight(), table->height());
    page->setTopicNum(ip.row + 1);
    page->setModel(m_topicModelArr.value(ip.row));
    page->setContentOffset(QPoint(0, 0));
    page->reloadData();
    return cell;
}

// Expects a page within the list, which itemAction ensures. With five questions, page 2 reads
// "3/5".
void LookResultViewController::moveTo(int page)
{
    m_tableView->scrollToRow(page, true);
    m_tableView->setCurrentPage(page);
    m_questionNumLabel->setText(QStringLiteral("%1/%2").arg(page + 1).arg(m_topicModelArr.size()));
}

void LookResultViewController::itemAction(int tag)
{
    // The ends stop here: with five questions, next on page 4 does nothing, and with none the
    // limit is -1, so neither item moves. The middle item's tag matches no branch.
    const int current = currentPage();
    if (tag == PreviousTag && current > 0)
        moveTo(current - 1);
    else if (tag == NextTag && current < m_topicModelArr.size() - 1)
        moveTo(current + 1);
}

// Replaces the point where the drag would come to rest with the start of a whole page. The page is
// recorded now, before the glide ends, so a bar tap made meanwhile counts from the new page.
void LookResultViewController::scrollViewWillEndDragging(platform::ScrollView *, QPointF velocity, QPoint *target)
{
    const int inset = m_tableView->contentInset().left();
    const int page = QuestionTableView::pageForDragEnd(target->x() + inset, velocity.x(), currentPage(),
                                                       int(m_topicModelArr.size()), m_tableView->rowHeight());
    target->setX(HorizonTableView::offsetForRow(page, m_tableView->rowHeight(), inset));
    m_tableView->setCurrentPage(page);
    m_questionNumLabel->setText(QStringLiteral("%1/%2").arg(page + 1).arg(m_topicModelArr.size()));
}
