/*
 * Shows items in wrapped lines, section by section, and keeps widgets only for what is on screen.
 * reloadData() pools the shown cells, has computeFrames() work out every rectangle and then calls
 * layoutVisible(), which scrolling also calls. That pass moves cells that left the screen into
 * pools keyed by reuse identifier and asks the data source for those that came in. The data source
 * is expected to take them from the pools through the dequeue method.
 */
#include "platform/ui/CollectionView.h"

#include <QPainter>

#include <algorithm>

namespace platform {

CollectionView::CollectionView(const FlowLayout &layout, QWidget *parent) : ScrollView(parent), m_layout(layout)
{
    setObjectName(QStringLiteral("collectionView"));
}

// The same object serves as scroll delegate. Item sizes are asked for in computeFrames(), not
// here.
void CollectionView::setDelegate(CollectionViewDelegate *d)
{
    m_delegate = d;
    setScrollDelegate(d);
}

void CollectionView::setLayout(const FlowLayout &layout)
{
    m_layout = layout;
    reloadData();
}

void CollectionView::setBackgroundColor(const QColor &c)
{
    m_background = c;
    update();
}

void CollectionView::registerClass(const QString &identifier, std::function<CollectionViewCell *()> factory)
{
    m_factories.insert(identifier, std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCellWithReuseIdentifier(const QString &identifier, IndexPath)
{
    auto it = m_reuse.find(identifier);
    if (it != m_reuse.end() && !it->isEmpty()) {
        CollectionViewCell *cell = it->takeLast();
        // The cell still carries the content of its last item, so it gets a chance to reset before
        // the data source fills it.
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = m_factories.value(identifier);
    if (!factory)
        return nullptr;
    CollectionViewCell *cell = factory();
    // The identifier decides which pool the cell enters when it leaves the screen, so it has to
    // match the one it was asked for by.
    cell->setReuseIdentifier(identifier);
    return cell;
}

void CollectionView::computeFrames()
{
    m_frames.clear();
    m_ordered.clear();
    m_tallestItem = 0;
    m_supplementaryFrames.clear();
    // Without a data source there are no sections, so the loop below never touches the null
    // pointer and the content height becomes 0.
    const int sections = m_dataSource ? m_dataSource->numberOfSectionsInCollectionView(this) : 0;
    int y = 0;
    for (int s = 0; s < sections; ++s) {
        if (m_layout.headerHeight > 0) {
            // Supplementary keys use the path differently: section holds the kind, 0 for a header
            // and 1 for a footer, and row holds the section number. Headers and footers span the
            // full width, outside the insets.
            m_supplementaryFrames.insert({0, s}, QRect(0, y, width(), m_layout.headerHeight));
            y += m_layout.headerHeight;
        }
        y += m_layout.sectionInset.top();
        const int left = m_layout.sectionInset.left();
        const int right = width() - m_layout.sectionInset.right();
        int x = left;
        const int n = m_dataSource->numberOfItemsInSection(this, s);
        int lineBottom = y;
        for (int i = 0; i < n; ++i) {
            QSize item = m_layout.itemSize;
            if (m_delegate) {
                const QSize own = m_delegate->sizeForItemAtIndexPath(this, {s, i});
                // An invalid size, such as a default QSize, means the layout's item size applies.
                // A size of 0 by 0 is valid and is taken as given.
                if (own.isValid())
                    item = own;
            }
            // With a width of 320, side insets of 10, items 100 wide and a spacing of 10, items
            // start at 10 and 120; a third would end at 330, past 310, and wraps. The first test
            // keeps an item wider than the line from wrapping when it already stands at the left
            // edge.
            if (x > left && x + item.width() > right) {
                x = left;
                y = lineBottom + m_layout.minimumLineSpacing;
            }
            m_frames.insert({s, i}, QRect(QPoint(x, y), item));
            m_ordered.append({IndexPath{s, i}, QRect(QPoint(x, y), item)});
            m_tallestItem = std::max(m_tallestItem, item.height());
            // Items in a line may differ in height, so the next line starts below the tallest. In
            // a section without items this stays at the top, and only the insets add height.
            lineBottom = std::max(lineBottom, y + item.height());
            x += item.width() + m_layout.minimumInteritemSpacing;
        }
        y = lineBottom + m_layout.sectionInset.bottom();
        if (m_layout.footerHeight > 0) {
            m_supplementaryFrames.insert({1, s}, QRect(0, y, width(), m_layout.footerHeight));
            y += m_layout.footerHeight;
        }
    }
    setContentSize(QSize(width(), y));
}

void CollectionView::reloadData()
{
    // Every shown cell goes back to its pool, even one whose item stays, because paths may now
    // stand for other data.
    for (CollectionViewCell *c : std::as_const(m_visible)) {
        c->hide();
        m_reuse[c->reuseIdentifier()].append(c);
    }
    m_visible.clear();
    for (CollectionViewCell *c : std::as_const(m_visibleSupplementary)) {
        c->hide();
        m_reuse[c->reuseIdentifier()].append(c);
    }
    m_visibleSupplementary.clear();
    computeFrames();
    // The content may have become shorter, so the offset is clamped after computeFrames() has set
    // the new size.
    setContentOffset(clampedOffset(contentOffset()));
    layoutVisible();
}

void CollectionView::layoutVisible()
{
    // The data source is called from inside this pass; a nested call would change m_visible and
    // the pools in the middle of it.
    if (m_inLayout || !m_dataSource)
        return;
    m_inLayout = true;
    const QRect screen(contentOffset(), size());
    // Leaving cells are pooled before new ones are requested, so a cell that scrolls out at one
    // edge can serve an item coming in at the other within one pass.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!m_frames.value(it.key()).intersects(screen)) {
            it.value()->hide();
            m_reuse[it.value()->reuseIdentifier()].append(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    // Lines end below their tops in order, so the first item that reaches the screen is
    // found by halving; the walk ends at the first item below the screen.
    const int screenTop = screen.top();
    // Tops are in order but bottoms need not be, so the search starts one tallest item above the
    // screen. With the screen at 500 and a tallest item of 80 it starts at top 420; an item from
    // further up can't reach the screen, and shorter ones that don't are skipped in the loop.
    auto first = std::lower_bound(m_ordered.cbegin(), m_ordered.cend(), screenTop - m_tallestItem,
                                  [](const QPair<IndexPath, QRect> &f, int top) { return f.second.top() < top; });
    for (auto it = first; it != m_ordered.cend() && it->second.top() <= screen.bottom(); ++it) {
        if (!it->second.intersects(screen) || m_visible.contains(it->first))
            continue;
        CollectionViewCell *cell = m_dataSource->cellForItemAtIndexPath(this, it->first);
        // The item is not recorded as visible, so the next pass asks for it again.
        if (!cell)
            continue;
        // A cell from the pool already has the content view as parent. Another parent means a new
        // cell, and a filled pool under its identifier means one could have been reused.
        if (cell->parentWidget() != contentView() && !m_reuse.value(cell->reuseIdentifier()).isEmpty()) {
            // Said once per view; the count goes on.
            if (++m_undequeued == 1)
                qWarning("CollectionView %s: a new cell for item %d.%d while a \"%s\" cell waits to be "
                         "reused; the data source should dequeue it",
                         qPrintable(objectName()), it->first.section, it->first.row,
                         qPrintable(cell->reuseIdentifier()));
        }
        cell->setParent(contentView());
        cell->setGeometry(it->second);
        cell->show();
        m_visible.insert(it->first, cell);
    }
    for (auto it = m_visibleSupplementary.begin(); it != m_visibleSupplementary.end();) {
        if (!m_supplementaryFrames.value(it.key()).intersects(screen)) {
            it.value()->hide();
            m_reuse[it.value()->reuseIdentifier()].append(it.value());
            it = m_visibleSupplementary.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_supplementaryFrames.cbegin(); it != m_supplementaryFrames.cend(); ++it) {
        if (!it.value().intersects(screen) || m_visibleSupplementary.contains(it.key()))
            continue;
        const auto kind = it.key().section == 0 ? SupplementaryKind::Header : SupplementaryKind::Footer;
        CollectionViewCell *view = m_dataSource->viewForSupplementaryElement(this, kind, it.key().row);
        if (!view)
            continue;
        view->setParent(contentView());
        view->setGeometry(it.value());
        view->show();
        m_visibleSupplementary.insert(it.key(), view);
    }
    m_inLayout = false;
}

void CollectionView::offsetChanged() { layoutVisible(); }

void CollectionView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    // Line breaks and header widths depend on the width, so all frames are worked out again.
    reloadData();
}

int CollectionView::liveCells() const
{
    int n = int(m_visible.size() + m_visibleSupplementary.size());
    for (const auto &pool : m_reuse)
        n += int(pool.size());
    return n;
}

// Takes content coordinates, as the frames do, so scrolling doesn't matter; a point in a gap or on
// a header gives section -1, which tapped() ignores.
IndexPath CollectionView::indexPathForItemAtPoint(QPoint p) const
{
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
        if (it.value().contains(p))
            return it.key();
    return {-1, -1};
}

void CollectionView::selectItemAtIndexPath(IndexPath ip)
{
    // A path outside the current layout is dropped, so the delegate hears only of items that have
    // a frame.
    if (m_delegate && m_frames.contains(ip))
        m_delegate->didSelectItemAtIndexPath(this, ip);
}

void CollectionView::tapped(QPoint contentPoint)
{
    const IndexPath ip = indexPathForItemAtPoint(contentPoint);
    if (ip.section >= 0)
        selectItemAtIndexPath(ip);
}

void CollectionView::paintEvent(QPaintEvent *)
{
    if (m_background.alpha() == 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

} // namespace platform
