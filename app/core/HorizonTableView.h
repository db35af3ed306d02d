#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <QHash>
#include <QList>
#include <QMap>

class HorizonTableView;

// What a horizontal pager asks of whoever fills it (one section).
class HorizonTableViewDataSource {
public:
    virtual ~HorizonTableViewDataSource() = default;
    virtual int numberOfRowsInSection(HorizonTableView *table, int section) = 0;
    // The pager takes the cell; cells from dequeueReusableCellWithIdentifier are its already.
    virtual platform::TableViewCell *cellForRowAtIndexPath(HorizonTableView *table, platform::IndexPath indexPath) = 0;
};

// A pager whose rows run from left to right: row r fills [r × rowHeight, (r + 1) × rowHeight)
// of the content and the pager's full height ("row height" is a page's length along the
// paging direction). Left and right insets of (width − rowHeight) / 2 let the first and the
// last row stand in the middle. After a drag the row nearest the middle snaps there.
//
// Only rows on screen exist as cells; a cell that leaves waits under its reuse identifier.
// By default the pager is its own data source (one default row per entry of dataList) and
// its own scroll delegate (the snapping); a screen that makes itself the scroll delegate
// takes the end of every drag, and no snapping runs then.
class HorizonTableView : public platform::ScrollView,
                         public HorizonTableViewDataSource,
                         public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit HorizonTableView(QWidget *parent = nullptr);
    ~HorizonTableView() override;

    // Only its count is read.
    int dataCount() const { return m_dataCount; }
    void setDataCount(int count) { m_dataCount = count; }

    void setDataSource(HorizonTableViewDataSource *dataSource) { m_dataSource = dataSource; }
    HorizonTableViewDataSource *dataSource() const { return m_dataSource; }

    int rowHeight() const { return m_rowHeight; }
    // Sets the page length and the insets that centre a row.
    void setRowHeight(int height);

    platform::IndexPath selectIndexPath() const { return m_selectIndexPath; }

    void reloadData();
    platform::TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    int numberOfRows() const { return m_rows; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::IndexPath ip) const;
    QList<platform::TableViewCell *> visibleCells() const { return m_visible.values(); }
    // Cells the pager keeps: on screen and waiting to be reused.
    int liveCells() const;
    // Puts the row at the left edge of the visible area (with the insets: in the middle).
    void scrollToRow(int row, bool animated = false);
    // Snaps the row nearest the middle there and selects it; nothing when that row is
    // outside the rows.
    void scrollCellToCenter();

    // The arithmetic, for the pager and its users:
    // the inset that lets a row stand in the middle of a view of that width;
    static int centringInset(int viewWidth, int rowHeight);
    // the row whose middle is nearest the middle: (inset + offset + rowHeight / 2) /
    // rowHeight, truncated towards zero (may be outside the rows);
    static int rowNearestCentre(int inset, int offset, int rowHeight);
    // the content offset that puts the row at the left edge of the visible area.
    static int offsetForRow(int row, int rowHeight, int inset);

    // HorizonTableViewDataSource: the default rows.
    int numberOfRowsInSection(HorizonTableView *table, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(HorizonTableView *table, platform::IndexPath indexPath) override;
    // ScrollViewDelegate: the snapping.
    void scrollViewDidEndDragging(platform::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;

protected:
    void offsetChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyInsets();
    void layoutVisible();
    void recycle(platform::TableViewCell *cell);

    HorizonTableViewDataSource *m_dataSource = this;
    int m_dataCount = 0;
    int m_rowHeight = 44;
    int m_rows = 0;
    platform::IndexPath m_selectIndexPath{0, 0};
    QMap<int, platform::TableViewCell *> m_visible;
    QHash<QString, QList<platform::TableViewCell *>> m_reuse;
    bool m_inLayout = false;
};
