#pragma once

#include "core/BaseViewController.h"
#include "model/BookCategory.h"

#include "platform/ui/CollectionView.h"

#include <QList>
#include <QPointer>
#include <memory>

// The audio-book categories "分类", second tab of the audio-book tab bar: one grid section
// per top-level category that has subcategories, one cell per subcategory; a cell opens the
// list of that subcategory's books. The tree is asked once, when the screen loads.
class BookCategoryViewController : public BaseViewController,
                                   public platform::CollectionViewDataSource,
                                   public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    explicit BookCategoryViewController(QObject *parent = nullptr);

    platform::CollectionView *cateCollectionView() const { return m_cateCollectionView; }
    const QList<std::shared_ptr<BookCategory>> &dataArray() const { return m_dataArray; }

    void requestData();
    // The grid's measures for a view width: two cells a line.
    static platform::FlowLayout layoutForWidth(int width);

    int numberOfSectionsInCollectionView(platform::CollectionView *) override { return int(m_dataArray.size()); }
    int numberOfItemsInSection(platform::CollectionView *, int section) override;
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip) override;
    platform::CollectionViewCell *viewForSupplementaryElement(platform::CollectionView *cv, platform::SupplementaryKind kind,
                                                              int section) override;
    void didSelectItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setUpCollectView();

    QPointer<platform::CollectionView> m_cateCollectionView;
    QList<std::shared_ptr<BookCategory>> m_dataArray;
};
