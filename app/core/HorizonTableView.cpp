/*
 * Lays out cells from left to right in a scroll view, keeping only those that meet the visible
 * span. Each scroll, resize or reload ends in layoutVisible, which moves cells between m_visible
 * (by row) and m_reuse (by identifier) and asks the data source for rows that have none. When a
 * drag or its glide ends, the row nearest the middle is worked out and scrolled there. The sums
 * share m_rowHeight and the insets, so these must be up to date before a layout.
 */
#include "core/HorizonTableView.h"

#include <QResizeEvent>

HorizonTableView::HorizonTableView(QWidget *parent) : platform::ScrollView(parent)
{
    setScrollDelegate(this);
    setAttribute(Qt::WA_TranslucentBackground);
    contentView()->setAutoFillBackground(false);
}

HorizonTableView::~HorizonTableView()
{
    // The cells are children of the content view and go with it.
    m_visible.clear();
    m_reuse.clear();
}

// A view 320 wide with rows of 200 gets an inset of 60 at each side.
int HorizonTableView::centringInset(int viewWidth, int rowHeight) { return (viewWidth - rowHeight) / 2; }

int HorizonTableView::rowNearestCentre(int inset, int offset, int rowHeight)
{
    // With inset 60, offset 130 and rows of 200, (60 + 130 + 100) / 200 gives row 1, and
    // offsetForRow then asks for offset 140.
    if (rowHeight <= 0)
        return -1;
    // Integer division truncates towards zero, as the rule asks (a little left of the
    // first row still gives row 0).
    return (inset + offset + rowHeight / 2) / rowHeight;
}

int HorizonTableView::offsetForRow(int row, int rowHeight, int inset) { return row * rowHeight - inset; }

void HorizonTableView::setRowHeight(int height)
{
    // At least 1, because layoutVisible divides by it.
    m_rowHeight = qMax(1, height);
    applyInsets();
    reloadData();
}

void HorizonTableView::applyInsets()
{
    const int inset = centringInset(width(), m_rowHeight);
    setContentInset(QMargins(inset, 0, inset, 0));
}

void HorizonTableView::resizeEvent(QResizeEvent *event)
{
    platform::ScrollView::resizeEvent(event);
    applyInsets();
    setContentSize(QSize(m_rows * m_rowHeight, height()));
    layoutVisible();
}

int HorizonTableView::liveCells() const
{
    int n = int(m_visible.size());
    for (const auto &list : m_reuse)
        n += int(list.size());
    return n;
}

void HorizonTableView::recycle(platform::TableViewCell *cell)
{
    cell->hide();
    m_reuse[cell->reuseIdentifier()].append(cell);
}

platform::TableViewCell *HorizonTableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    auto it = m_reuse.find(identifier);
    if (it == m_reuse.end() || it->isEmpty())
        return nullptr;
    // The cell leaves the waiting list here, so liveCells does not count it again until
    // layoutVisible has put it in m_visible.
    platform::TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

platform::TableViewCell *HorizonTableView::cellForRowAtIndexPath(platform::IndexPath ip) const
{
    return ip.section == 0 ? m_visible.value(ip.row) : nullptr;
}

void HorizonTableView::reloadData()
{
    // Cells go back to the waiting lists before the layout, so that the new rows can be filled
    // with them instead of fresh ones.
    for (platform::TableViewCell *cell : std::as_const(m_visible))
        recycle(cell);
    m_visible.clear();
    m_rows = m_dataSource ? qMax(0, m_dataSource->numberOfRowsInSection(this, 0)) : 0;
    setContentSize(QSize(m_rows * m_rowHeight, height()));
    layoutVisible();
}

void HorizonTableView::offsetChanged() { layoutVisible(); }

void HorizonTableView::layoutVisible()
{
    if (m_inLayout || !m_dataSource)
        return;
    // A call that comes back here while the data source is making a cell returns at once; a second
    // pass would change m_visible in the middle of this one.
    m_inLayout = true;
    const int left = contentOffset().x();
    const int first = m_rows > 0 ? qBound(0, left / m_rowHeight - (left < 0 ? 1 : 0), m_rows - 1) : 0;
    // No rows gives last = -1: every cell still on screen is recycled and the filling loop does
    // not run. Otherwise the last visible pixel decides: left 140, width 320 and rows of 200 give
    // 459 / 200 = row 2.
    const int last = m_rows > 0 ? qBound(0, (left + width() - 1) / m_rowHeight, m_rows - 1) : -1;
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it.key() < first || it.key() > last) {
            recycle(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        platform::TableViewCell *cell = m_visible.value(row);
        if (!cell) {
            cell = m_dataSource->cellForRowAtIndexPath(this, {0, row});
            // A row without a cell stays blank and is asked for again at the next layout.
            if (!cell)
                continue;
            cell->setParent(contentView());
            m_visible.insert(row, cell);
        }
        cell->setGeometry(row * m_rowHeight, 0, m_rowHeight, height());
        cell->show();
    }
    m_inLayout = false;
}

void HorizonTableView::scrollToRow(int row, bool animated)
{
    setContentOffset(clampedOffset(QPoint(offsetForRow(row, m_rowHeight, contentInset().left()), 0)), animated);
}

void HorizonTableView::scrollCellToCenter()
{
    const int r = rowNearestCentre(contentInset().left(), contentOffset().x(), m_rowHeight);
    // The count is asked of the data source afresh, so a row dropped since the last reload is not
    // selected.
    if (r < 0 || r >= m_dataSource->numberOfRowsInSection(this, 0))
        return;
    scrollToRow(r, true);
    m_selectIndexPath = {0, r};
}

int HorizonTableView::numberOfRowsInSection(HorizonTableView *, int) { return m_dataCount; }

platform::TableViewCell *HorizonTableView::cellForRowAtIndexPath(HorizonTableView *table, platform::IndexPath)
{
    platform::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("cell"));
    if (!cell) {
        cell = new platform::TableViewCell(QStringLiteral("cell"));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    return cell;
}

void HorizonTableView::scrollViewDidEndDragging(platform::ScrollView *, bool willDecelerate)
{
    // A drag that glides on is left to scrollViewDidEndDecelerating, as its resting offset is not
    // known yet.
    if (!willDecelerate)
        scrollCellToCenter();
}

void HorizonTableView::scrollViewDidEndDecelerating(platform::ScrollView *) { scrollCellToCenter(); }
