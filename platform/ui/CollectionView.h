#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <QHash>
#include <QMap>
#include <QMargins>
#include <functional>

namespace platform {

class CollectionView;

// A cell of a grid; subclasses add their own subviews.
class CollectionViewCell : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &id) { m_reuseIdentifier = id; }
    virtual void prepareForReuse() {}

private:
    QString m_reuseIdentifier;
};

// The views above and below a section's items.
enum class SupplementaryKind { Header, Footer };

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView *) { return 1; }
    virtual int numberOfItemsInSection(CollectionView *, int section) = 0;
    virtual CollectionViewCell *cellForItemAtIndexPath(CollectionView *, IndexPath) = 0;
    // A section's header or footer (dequeued like a cell), when the layout gives it height.
    virtual CollectionViewCell *viewForSupplementaryElement(CollectionView *, SupplementaryKind, int section)
    {
        Q_UNUSED(section)
        return nullptr;
    }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectItemAtIndexPath(CollectionView *, IndexPath) {}
    // The item's own size; an invalid size keeps the layout's itemSize.
    virtual QSize sizeForItemAtIndexPath(CollectionView *, IndexPath) { return {}; }
};

// The flow layout's measures.
struct FlowLayout {
    QSize itemSize{50, 50};
    int minimumLineSpacing = 10;
    int minimumInteritemSpacing = 10;
    QMargins sectionInset;
    // Each section's header above its inset and footer below it, across the grid's width;
    // 0: none.
    int headerHeight = 0;
    int footerHeight = 0;
};

// A grid in a flow layout: items fill a line from the left and wrap; sections follow each
// other. Only the items on screen exist as cells; cells are made by the factory registered
// for their reuse identifier and handed out again when they scroll away.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    explicit CollectionView(const FlowLayout &layout, QWidget *parent = nullptr);

    void setDataSource(CollectionViewDataSource *ds) { m_dataSource = ds; }
    void setDelegate(CollectionViewDelegate *d);
    FlowLayout layout() const { return m_layout; }
    void setLayout(const FlowLayout &layout);
    void setBackgroundColor(const QColor &c);

    void registerClass(const QString &identifier, std::function<CollectionViewCell *()> factory);
    CollectionViewCell *dequeueReusableCellWithReuseIdentifier(const QString &identifier, IndexPath ip);

    void reloadData();
    QRect frameForItemAtIndexPath(IndexPath ip) const { return m_frames.value(ip); }
    CollectionViewCell *cellForItemAtIndexPath(IndexPath ip) const { return m_visible.value(ip); }
    QList<CollectionViewCell *> visibleCells() const { return m_visible.values(); }
    // A section's header or footer while it is on screen, else null.
    CollectionViewCell *supplementaryView(SupplementaryKind kind, int section) const
    {
        return m_visibleSupplementary.value({kind == SupplementaryKind::Header ? 0 : 1, section});
    }
    IndexPath indexPathForItemAtPoint(QPoint contentPoint) const;
    void selectItemAtIndexPath(IndexPath ip); // as a tap does
    // Cells the grid keeps: those on screen and those waiting to be reused.
    int liveCells() const;
    // New cells handed in while a cell of the same identifier waited to be reused: a data
    // source that does not dequeue (the first is also reported as a warning).
    int cellsMadeWhileReusableWaited() const { return m_undequeued; }

protected:
    void tapped(QPoint contentPoint) override;
    void offsetChanged() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void computeFrames();
    void layoutVisible();

    FlowLayout m_layout;
    CollectionViewDataSource *m_dataSource = nullptr;
    CollectionViewDelegate *m_delegate = nullptr;
    QColor m_background = Qt::transparent;
    QHash<QString, std::function<CollectionViewCell *()>> m_factories;
    QHash<QString, QList<CollectionViewCell *>> m_reuse;
    QMap<IndexPath, QRect> m_frames;
    // The same frames in layout order (their tops never decrease), searched by position so
    // that a scroll step looks at the items near the screen only.
    QList<QPair<IndexPath, QRect>> m_ordered;
    int m_tallestItem = 0;
    QMap<IndexPath, CollectionViewCell *> m_visible;
    // Headers and footers by (0 header / 1 footer, section).
    QMap<IndexPath, QRect> m_supplementaryFrames;
    QMap<IndexPath, CollectionViewCell *> m_visibleSupplementary;
    bool m_inLayout = false;
    int m_undequeued = 0;
};

} // namespace platform
