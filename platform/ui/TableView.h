#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <vector>

class QPushButton;

namespace platform {

class TableView;

enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView *) { return 1; }
    virtual int numberOfRowsInSection(TableView *table, int section) = 0;
    // The table takes the cell; cells from dequeueReusableCell are the table's already.
    virtual TableViewCell *cellForRowAtIndexPath(TableView *table, IndexPath indexPath) = 0;
    virtual bool canEditRowAtIndexPath(TableView *, IndexPath) { return false; }
    virtual void commitEditingStyle(TableView *, TableViewCellEditingStyle, IndexPath) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A negative height means "the table's default".
    virtual int heightForRowAtIndexPath(TableView *, IndexPath) { return -1; }
    virtual int heightForHeaderInSection(TableView *, int) { return -1; }
    virtual int heightForFooterInSection(TableView *, int) { return -1; }
    // The table takes the view.
    virtual QWidget *viewForHeaderInSection(TableView *, int) { return nullptr; }
    virtual void didSelectRowAtIndexPath(TableView *, IndexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView *, IndexPath)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView *, IndexPath)
    {
        return QStringLiteral("删除");
    }
};

// A list of rows in sections, asked of a data source. Only the rows on screen exist as
// cells; cells that scroll away wait under their reuse identifier to be handed out again.
// Tapping a row selects it; dragging a row to the left reveals its delete button when the
// data source allows editing it.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(QWidget *parent = nullptr, Style style = Style::Plain);
    ~TableView() override;

    void setDataSource(TableViewDataSource *ds) { m_dataSource = ds; }
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate *d);
    TableViewDelegate *delegate() const { return m_delegate; }

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int h) { m_rowHeight = h; }
    int sectionHeaderHeight() const { return m_headerHeight; }
    void setSectionHeaderHeight(int h) { m_headerHeight = h; }
    int sectionFooterHeight() const { return m_footerHeight; }
    void setSectionFooterHeight(int h) { m_footerHeight = h; }
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle s);
    QMargins separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(QMargins m) { m_separatorInset = m; }
    void setBackgroundColor(const QColor &c);

    // Views above the first and below the last row; the table takes them.
    QWidget *tableHeaderView() const { return m_tableHeader; }
    void setTableHeaderView(QWidget *v);
    QWidget *tableFooterView() const { return m_tableFooter; }
    void setTableFooterView(QWidget *v);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool on) { m_allowsSelectionDuringEditing = on; }
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);

    void reloadData();
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    TableViewCell *cellForRowAtIndexPath(IndexPath ip) const;
    IndexPath indexPathForCell(const TableViewCell *cell) const; // {-1,-1} when not shown
    IndexPath indexPathForRowAtPoint(QPoint contentPoint) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QRect rectForRowAtIndexPath(IndexPath ip) const;
    QWidget *headerViewForSection(int section) const { return m_headerViews.value(section); }
    void scrollToRowAtIndexPath(IndexPath ip, bool animated = false);

    // Selects as a tap does (the delegate is told) or only marks (selectRow).
    void tapRowAtIndexPath(IndexPath ip);
    void selectRowAtIndexPath(IndexPath ip, bool animated);
    void deselectRowAtIndexPath(IndexPath ip, bool animated);
    IndexPath indexPathForSelectedRow() const { return m_selected; }

    // Reveals the row's delete button as a left swipe does; answers whether it could.
    bool showDeleteConfirmation(IndexPath ip);
    QPushButton *deleteConfirmationButton() const { return m_deleteButton; }
    void deleteRowsAtIndexPaths(const QList<IndexPath> &ips, bool animated = true);
    void insertRowsAtIndexPaths(const QList<IndexPath> &ips, bool animated = true);

    // How many cells were ever made by the data source (for checking reuse).
    int cellsCreated() const { return m_cellsCreated; }
    // Cells the table keeps: those on screen and those waiting to be reused.
    int liveCells() const;
    // New cells handed in while a cell of the same identifier waited to be reused: a data
    // source that does not dequeue (the first is also reported as a warning).
    int cellsMadeWhileReusableWaited() const { return m_undequeued; }

protected:
    void tapped(QPoint contentPoint) override;
    void offsetChanged() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void adoptEndView(QWidget *v);
    struct Section {
        int headerY = 0;
        int headerH = 0;
        std::vector<int> rowY;
        std::vector<int> rowH;
        int footerH = 0;
    };
    void computeMetrics();
    void layoutVisible();
    void recycle(TableViewCell *cell);
    void hideDeleteConfirmation();
    int headerTop() const;

    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    Style m_style;
    int m_rowHeight = 44;
    int m_headerHeight = 0;
    int m_footerHeight = 0;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QMargins m_separatorInset{15, 0, 0, 0};
    QColor m_background = Qt::white;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    bool m_allowsSelection = true;
    bool m_allowsSelectionDuringEditing = false;
    bool m_editing = false;
    std::vector<Section> m_sections;
    int m_contentHeight = 0;
    QMap<IndexPath, TableViewCell *> m_visible;
    QHash<QString, QList<TableViewCell *>> m_reuse;
    QHash<int, QWidget *> m_headerViews;
    IndexPath m_selected{-1, -1};
    QPushButton *m_deleteButton = nullptr;
    IndexPath m_deleteRow{-1, -1};
    QPoint m_swipeStart;
    bool m_swiping = false;
    bool m_inLayout = false;
    int m_cellsCreated = 0;
    int m_undequeued = 0;
};

} // namespace platform
