/*
 * Lays out rows in sections and keeps cells just for the rows near the screen. computeMetrics()
 * asks the data source and delegate for counts and heights and turns them into positions in
 * m_sections; layoutVisible() reads those positions with the scroll offset, sends departed cells
 * to m_reuse and asks for new ones, keeping the shown ones in m_visible. Changed data needs
 * reloadData(), since scrolling alone uses the stored positions. Taps, swipes and the delete
 * button find their row through the same positions.
 */
#include "platform/ui/TableView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace platform {

TableView::TableView(QWidget *parent, Style style) : ScrollView(parent), m_style(style)
{
    setObjectName(QStringLiteral("tableView"));
    setAlwaysBounceVertical(true);
    if (style == Style::Grouped) {
        m_background = QColor(239, 239, 244);
        m_headerHeight = 35;
        m_footerHeight = 0;
    }
}

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate *d)
{
    m_delegate = d;
    setScrollDelegate(d);
}

void TableView::setSeparatorStyle(SeparatorStyle s)
{
    m_separatorStyle = s;
    for (TableViewCell *c : std::as_const(m_visible))
        c->setShowsSeparator(s != SeparatorStyle::None);
}

void TableView::setBackgroundColor(const QColor &c)
{
    m_background = c;
    update();
}

void TableView::adoptEndView(QWidget *v)
{
    // A view made without a size is empty, as the phone's views are; Qt would give a widget
    // never resized 640 x 480, a blank page above the first row or under the last.
    if (!v->testAttribute(Qt::WA_Resized))
        v->resize(width(), 0);
    v->setParent(contentView());
    v->show();
}

// Passing the view already in place keeps it and only measures again, which picks up a height
// changed since; null takes the header away.
void TableView::setTableHeaderView(QWidget *v)
{
    if (m_tableHeader && m_tableHeader != v)
        m_tableHeader->deleteLater();
    m_tableHeader = v;
    if (v)
        adoptEndView(v);
    reloadData();
}

void TableView::setTableFooterView(QWidget *v)
{
    if (m_tableFooter && m_tableFooter != v)
        m_tableFooter->deleteLater();
    m_tableFooter = v;
    if (v)
        adoptEndView(v);
    reloadData();
}

void TableView::setEditing(bool editing, bool)
{
    m_editing = editing;
    if (!editing)
        hideDeleteConfirmation();
}

int TableView::headerTop() const { return m_tableHeader ? m_tableHeader->height() : 0; }

// Walks down the content once, adding each height to y. With no top view, the Grouped defaults and
// two 44 pixel rows, the first section has headerY 0, rowY 35 and 79, and the next section starts
// at 123. Row positions must ascend for the binary search in layoutVisible().
void TableView::computeMetrics()
{
    m_sections.clear();
    const int n = m_dataSource ? m_dataSource->numberOfSectionsInTableView(this) : 0;
    int y = headerTop();
    for (int s = 0; s < n; ++s) {
        Section sec;
        sec.headerY = y;
        int hh = m_delegate ? m_delegate->heightForHeaderInSection(this, s) : -1;
        sec.headerH = hh < 0 ? m_headerHeight : hh;
        y += sec.headerH;
        const int rows = m_dataSource->numberOfRowsInSection(this, s);
        for (int r = 0; r < rows; ++r) {
            int h = m_delegate ? m_delegate->heightForRowAtIndexPath(this, {s, r}) : -1;
            if (h < 0)
                h = m_rowHeight;
            sec.rowY.push_back(y);
            sec.rowH.push_back(h);
            y += h;
        }
        int fh = m_delegate ? m_delegate->heightForFooterInSection(this, s) : -1;
        sec.footerH = fh < 0 ? m_footerHeight : fh;
        y += sec.footerH;
        m_sections.push_back(std::move(sec));
    }
    if (m_tableFooter) {
        m_tableFooter->setGeometry(0, y, width(), m_tableFooter->height());
        y += m_tableFooter->height();
    }
    if (m_tableHeader)
        m_tableHeader->setGeometry(0, 0, width(), m_tableHeader->height());
    m_contentHeight = y;
    setContentSize(QSize(width(), y));
}

// Leaves m_visible alone, so both callers can run this while walking the map and must drop the
// entry themselves.
void TableView::recycle(TableViewCell *cell)
{
    if (cell->isSelected())
        cell->setSelected(false);
    cell->hide();
    if (cell->reuseIdentifier().isEmpty()) {
        cell->deleteLater();
        return;
    }
    m_reuse[cell->reuseIdentifier()].append(cell);
}

// The cell leaves the pool but stays a child of contentView(), which is how layoutVisible() tells
// it from a newly made one. Null tells the data source to make its own.
TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    auto it = m_reuse.find(identifier);
    if (it == m_reuse.end() || it->isEmpty())
        return nullptr;
    TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

// The order matters: cells go back to the pool before the data source is asked again, so it can
// dequeue them, and the metrics are rebuilt before the selection and the offset are checked
// against them.
void TableView::reloadData()
{
    hideDeleteConfirmation();
    for (TableViewCell *c : std::as_const(m_visible))
        recycle(c);
    m_visible.clear();
    // Header views are destroyed here, not pooled, so the delegate must not hand out the same
    // pointer after a reload.
    qDeleteAll(m_headerViews);
    m_headerViews.clear();
    computeMetrics();
    // The selection is kept by position, not by content: with {0, 4} selected it survives while
    // section 0 has at least five rows, and otherwise is cleared.
    if (m_selected.section >= numberOfSections()
        || (m_selected.section >= 0 && m_selected.row >= numberOfRowsInSection(m_selected.section)))
        m_selected = {-1, -1};
    // A finger pulling the list past its end keeps it there until it lets go: rows that come
    // in the middle of the pull (a picture loaded, a page answered) do not snap it back.
    if (!isDragging())
        setContentOffset(clampedOffset(contentOffset()));
    layoutVisible();
}

int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[size_t(section)].rowY.size());
}

QRect TableView::rectForRowAtIndexPath(IndexPath ip) const
{
    if (ip.section < 0 || ip.section >= numberOfSections() || ip.row < 0
        || ip.row >= numberOfRowsInSection(ip.section))
        return {};
    const Section &s = m_sections[size_t(ip.section)];
    return QRect(0, s.rowY[size_t(ip.row)], width(), s.rowH[size_t(ip.row)]);
}

void TableView::layoutVisible()
{
    // The data source and delegate are called from inside the loops below; the flag turns away a
    // nested call that would change m_visible in the middle.
    if (m_inLayout || !m_dataSource)
        return;
    m_inLayout = true;
    const int top = contentOffset().y();
    const int bottom = top + height();
    // Rows leaving the screen give their cells back.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        const QRect r = rectForRowAtIndexPath(it.key());
        if (r.isNull() || r.bottom() < top || r.top() > bottom) {
            recycle(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section &sec = m_sections[size_t(s)];
        // A header view is asked for when its section first reaches the screen, then kept until
        // reloadData() even if it scrolls away. A null answer is not remembered, so the delegate
        // is asked again on the next pass.
        if (sec.headerH > 0 && sec.headerY + sec.headerH >= top && sec.headerY <= bottom
            && !m_headerViews.contains(s) && m_delegate) {
            if (QWidget *hv = m_delegate->viewForHeaderInSection(this, s)) {
                hv->setParent(contentView());
                hv->setGeometry(0, sec.headerY, width(), sec.headerH);
                hv->show();
                m_headerViews.insert(s, hv);
            }
        }
        // Binary search for the first row on screen.
        auto first = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), top);
        // Steps back one, to the row that covers the top edge: with rowY 35, 79, 123 and top 90,
        // upper_bound finds 123 and r becomes 1, the row from 79.
        size_t r = first == sec.rowY.begin() ? 0 : size_t(first - sec.rowY.begin() - 1);
        for (; r < sec.rowY.size() && sec.rowY[r] <= bottom; ++r) {
            if (sec.rowY[r] + sec.rowH[r] < top)
                continue;
            const IndexPath ip{s, int(r)};
            TableViewCell *cell = m_visible.value(ip);
            if (!cell) {
                cell = m_dataSource->cellForRowAtIndexPath(this, ip);
                if (!cell)
                    continue;
                if (cell->parentWidget() != contentView()) {
                    if (!m_reuse.value(cell->reuseIdentifier()).isEmpty()) {
                        // Said once per view; the count goes on.
                        if (++m_undequeued == 1)
                            qWarning("TableView %s: a new cell for row %d.%d while a \"%s\" cell waits to be "
                                     "reused; the data source should dequeue it",
                                     qPrintable(objectName()), s, int(r), qPrintable(cell->reuseIdentifier()));
                    }
                    cell->setParent(contentView());
                    ++m_cellsCreated;
                }
                m_visible.insert(ip, cell);
            }
            // These run on each pass, for cells already shown too, so a setSelected() override
            // must stand being called repeatedly with the same value.
            cell->setShowsSeparator(m_separatorStyle != SeparatorStyle::None);
            cell->setGeometry(0, sec.rowY[r], width(), sec.rowH[r]);
            cell->setSelected(ip == m_selected);
            // Needed for new cells, which setParent() hid, and for reused ones, which recycle()
            // hid.
            cell->show();
        }
    }
    m_inLayout = false;
}

void TableView::offsetChanged() { layoutVisible(); }

void TableView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    computeMetrics();
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it)
        it.value()->setGeometry(rectForRowAtIndexPath(it.key()));
    layoutVisible();
}

TableViewCell *TableView::cellForRowAtIndexPath(IndexPath ip) const { return m_visible.value(ip); }

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        if (it.value() == cell)
            return it.key();
    return {-1, -1};
}

// Each row owns its top edge but not its bottom: with 44 pixel rows from 0, y 43 is row 0 and y 44
// is row 1. The x is ignored, and a point on a header, footer or empty space gives {-1, -1}.
IndexPath TableView::indexPathForRowAtPoint(QPoint p) const
{
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section &sec = m_sections[size_t(s)];
        for (size_t r = 0; r < sec.rowY.size(); ++r)
            if (p.y() >= sec.rowY[r] && p.y() < sec.rowY[r] + sec.rowH[r])
                return {s, int(r)};
    }
    return {-1, -1};
}

int TableView::liveCells() const
{
    int n = int(m_visible.size());
    for (const auto &pool : m_reuse)
        n += int(pool.size());
    return n;
}

QList<TableViewCell *> TableView::visibleCells() const { return m_visible.values(); }
QList<IndexPath> TableView::indexPathsForVisibleRows() const { return m_visible.keys(); }

void TableView::scrollToRowAtIndexPath(IndexPath ip, bool)
{
    const QRect r = rectForRowAtIndexPath(ip);
    if (!r.isNull())
        setContentOffset(clampedOffset(QPoint(0, r.top())));
}

void TableView::selectRowAtIndexPath(IndexPath ip, bool)
{
    if (TableViewCell *old = m_visible.value(m_selected))
        old->setSelected(false);
    m_selected = ip;
    if (TableViewCell *c = m_visible.value(ip))
        c->setSelected(true);
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool)
{
    if (TableViewCell *c = m_visible.value(ip))
        c->setSelected(false);
    if (m_selected == ip)
        m_selected = {-1, -1};
}

void TableView::tapRowAtIndexPath(IndexPath ip)
{
    if (rectForRowAtIndexPath(ip).isNull())
        return;
    if (m_editing ? !m_allowsSelectionDuringEditing : !m_allowsSelection)
        return;
    // Selected before the delegate is told, so didSelectRowAtIndexPath() may deselect the row at
    // once.
    selectRowAtIndexPath(ip, false);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(this, ip);
}

void TableView::tapped(QPoint contentPoint)
{
    if (m_swiping)
        return;
    // While a delete button is open, a tap only closes it and selects nothing.
    if (m_deleteButton) {
        hideDeleteConfirmation();
        return;
    }
    const IndexPath ip = indexPathForRowAtPoint(contentPoint);
    if (ip.section >= 0)
        tapRowAtIndexPath(ip);
}

// Both refusals come before hideDeleteConfirmation(), so asking for a row that cannot be deleted
// leaves an open button where it is.
bool TableView::showDeleteConfirmation(IndexPath ip)
{
    if (!m_dataSource || !m_dataSource->canEditRowAtIndexPath(this, ip))
        return false;
    if (m_delegate && m_delegate->editingStyleForRowAtIndexPath(this, ip) != TableViewCellEditingStyle::Delete)
        return false;
    hideDeleteConfirmation();
    const QRect r = rectForRowAtIndexPath(ip);
    const QString title = m_delegate ? m_delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(this, ip)
                                     : QStringLiteral("删除");
    m_deleteButton = new QPushButton(title, contentView());
    m_deleteButton->setObjectName(QStringLiteral("deleteConfirmationButton"));
    m_deleteButton->setStyleSheet(QStringLiteral("QPushButton{background:#ff3b30;color:white;border:none;}"));
    m_deleteButton->setGeometry(width() - 80, r.top(), 80, r.height());
    m_deleteButton->show();
    m_deleteButton->raise();
    m_deleteRow = ip;
    connect(m_deleteButton, &QPushButton::clicked, this, [this] {
        // Copied first, because hideDeleteConfirmation() resets m_deleteRow.
        const IndexPath row = m_deleteRow;
        hideDeleteConfirmation();
        if (m_dataSource)
            m_dataSource->commitEditingStyle(this, TableViewCellEditingStyle::Delete, row);
    });
    return true;
}

void TableView::hideDeleteConfirmation()
{
    if (m_deleteButton) {
        m_deleteButton->hide();
        // This also runs from the button's own clicked signal, where deleting it at once would
        // destroy the sender in mid-call.
        m_deleteButton->deleteLater();
        m_deleteButton = nullptr;
    }
    m_deleteRow = {-1, -1};
}

// The paths are not used: the whole table is read again, so the data source must already hold the
// changed rows.
void TableView::deleteRowsAtIndexPaths(const QList<IndexPath> &, bool) { reloadData(); }
void TableView::insertRowsAtIndexPaths(const QList<IndexPath> &, bool) { reloadData(); }

void TableView::mousePressEvent(QMouseEvent *event)
{
    m_swipeStart = event->globalPosition().toPoint();
    ScrollView::mousePressEvent(event);
}

void TableView::mouseMoveEvent(QMouseEvent *event) { ScrollView::mouseMoveEvent(event); }

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint d = event->globalPosition().toPoint() - m_swipeStart;
    // Left by more than 40 with less than 20 of drift: (-41, 19) is a swipe, (-40, 0) is not. The
    // row is the one under the start of the drag.
    if (d.x() < -40 && qAbs(d.y()) < 20) {
        const IndexPath ip = indexPathForRowAtPoint(contentView()->mapFromGlobal(m_swipeStart));
        // A sideways swipe on a list that only scrolls up and down is no tap on its row.
        m_swiping = true;
        ScrollView::mouseReleaseEvent(event);
        m_swiping = false;
        if (ip.section >= 0)
            showDeleteConfirmation(ip);
        return;
    }
    ScrollView::mouseReleaseEvent(event);
}

void TableView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

} // namespace platform
