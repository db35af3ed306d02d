#pragma once

#include "core/BaseViewController.h"
#include "model/CardCategoryModel.h"

#include "platform/ui/CollectionView.h"

#include <QList>
#include <QPointer>
#include <memory>

// The picture cards' home. cellType 1 (set before the view loads): "看图识物", one section
// per category of the card server's catalogue with a header (name, count, a button), the
// category's thumbnails and a thin footer; a thumbnail or the header's button opens the
// card list of that entry's category. cellType 0: "人物", a grid of 100 placeholders.
// The catalogue is fetched once; a failed or wrong-shaped reply leaves the grid empty.
class PicReaderController : public BaseViewController,
                            public platform::CollectionViewDataSource,
                            public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    explicit PicReaderController(QObject *parent = nullptr);

    int cellType() const { return m_cellType; }
    void setCellType(int type) { m_cellType = type; }

    platform::CollectionView *collectionView() const { return m_collectionView; }
    const QList<std::shared_ptr<CardCategoryModel>> &dataList() const { return m_dataList; }
    // The layout of each mode.
    static platform::FlowLayout layoutFor(int cellType, int screenWidth);

    int numberOfSectionsInCollectionView(platform::CollectionView *) override;
    int numberOfItemsInSection(platform::CollectionView *, int section) override;
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip) override;
    platform::CollectionViewCell *viewForSupplementaryElement(platform::CollectionView *cv, platform::SupplementaryKind kind,
                                                              int section) override;
    void didSelectItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;

private:
    void customSubviews();
    void startRequest();
    void paraseData(const QVariant &reply);
    void openCategory(int section, int item);

    int m_cellType = 0;
    QList<std::shared_ptr<CardCategoryModel>> m_dataList;
    QPointer<platform::CollectionView> m_collectionView;
};
