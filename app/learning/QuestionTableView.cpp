/*
 * Pages sideways through the questions, with one reusable cell per visible page and a vertical
 * table inside it. The ticks belong to the pager and are lent to whichever page table shows that
 * question, so reusing a cell loses none. At the end of a drag the pager picks the page, redirects
 * the scroll to it and announces it.
 */
#include "learning/QuestionTableView.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTag.h"

namespace {
constexpr int kQuestionPageTag = 1000;
const QString kQuestionPageCell = QStringLiteral("cellId");
} // namespace

QuestionTableView::QuestionTableView(QWidget *parent) : HorizonTableView(parent)
{
    setObjectName(QStringLiteral("questionTableView"));
}

void QuestionTableView::setDataList(QList<std::shared_ptr<TopicModel>> topics)
{
    m_topics = std::move(topics);
    // A new list discards all earlier ticks. Each page gets its own object, since a shared one
    // would show the same ticks on every page.
    m_saveDic.clear();
    m_saveDic.reserve(m_topics.size());
    for (int i = 0; i < m_topics.size(); ++i)
        m_saveDic.append(std::make_shared<TitleTableView::Ticks>());
}

void QuestionTableView::setCurrentPage(int page)
{
    m_currentPage = page;
    emit currentPageChanged(page);
}

// Only the scroll offset moves; the current page stays as it was and no signal is sent from here.
void QuestionTableView::setBack() { setContentOffset(QPoint(minimumOffset().x(), 0)); }

int QuestionTableView::pageForDragEnd(int targetOffset, double velocity, int currentPage, int pageCount, int pageLength)
{
    if (pageLength <= 0 || pageCount <= 0)
        return 0;
    // Adding half a page rounds to the nearest one: with pages of 320, a target of 470 gives 1 and
    // 500 gives 2.
    int e = (targetOffset + pageLength / 2) / pageLength;
    if (e == currentPage) {
        // Speed counts only if the target still lies on the current page. From page 1, a target of
        // 330 at velocity 0.5 ends on page 2; a target already nearer page 2 gets no extra step.
        if (velocity > kFlingVelocity) {
            if (e < pageCount - 1)
                ++e;
        } else if (velocity < -kFlingVelocity) {
            if (e > 0)
                --e;
        }
    }
    // A target beyond either end is brought back to the first or last page.
    return qBound(0, e, pageCount - 1);
}

int QuestionTableView::numberOfRowsInSection(HorizonTableView *, int) { return int(m_topics.size()); }

platform::TableViewCell *QuestionTableView::cellForRowAtIndexPath(HorizonTableView *table, platform::IndexPath ip)
{
    platform::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kQuestionPageCell);
    TitleTableView *page = nullptr;
    if (!cell) {
        cell = new platform::TableViewCell(kQuestionPageCell);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        cell->setShowsSeparator(false);
        page = new TitleTableView(cell->contentView());
        platform::ViewTag::setTag(page, kQuestionPageTag);
    } else {
        // The tag set at creation finds the page table again inside a reused cell.
        page = static_cast<TitleTableView *>(platform::ViewTag::viewWithTag(cell->contentView(), kQuestionPageTag));
    }
    // In this sideways table the row height is the page's width, so the page keeps 10 points free
    // at each side.
    page->setGeometry(10, 0, rowHeight() - 20, height());
    // The cast gives null when the controller does not implement the delegate interface.
    page->setTitleTableViewDelegate(dynamic_cast<TitleTableViewDelegate *>(platform::viewController(this)));
    page->setTopicNum(ip.row + 1);
    page->setSelectImageHighDic(m_saveDic.value(ip.row));
    page->setModel(m_topics.value(ip.row));
    // A reused page may have been scrolled down for another question. The reload comes last, when
    // number, ticks and model all belong to the new one.
    page->setContentOffset(QPoint(0, 0));
    page->reloadData();
    return cell;
}

TitleTableView *QuestionTableView::pageTable(int page) const
{
    platform::TableViewCell *cell = HorizonTableView::cellForRowAtIndexPath(platform::IndexPath{0, page});
    return cell ? static_cast<TitleTableView *>(platform::ViewTag::viewWithTag(cell->contentView(), kQuestionPageTag)) : nullptr;
}

void QuestionTableView::scrollViewWillEndDragging(platform::ScrollView *, QPointF velocity, QPoint *target)
{
    // With a left inset the first page rests at minus that inset; adding it makes page positions
    // count from 0.
    const int inset = contentInset().left();
    const int e = pageForDragEnd(target->x() + inset, velocity.x(), currentPage(), int(m_topics.size()), rowHeight());
    target->setX(offsetForRow(e, rowHeight(), inset));
    // The page changes at release, before the scroll has come to rest on it.
    setCurrentPage(e);
}
