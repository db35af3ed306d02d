#pragma once

#include "model/ModuleModel.h"

#include "platform/ui/CollectionView.h"

#include <QList>
#include <memory>

// The module tiles of a hub: one section of 80 × 98 tiles, wrapped into rows of as many as
// fit the width, the cells reused. A tile pushes the column list of its module onto the
// stack of the screen that holds the grid; jumpType says which hub that is (1 the teaching
// hub, 2 the literacy-card hub) and goes on to the column list.
class ModuleCollectionView : public platform::CollectionView,
                             public platform::CollectionViewDataSource,
                             public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    using Modules = QList<std::shared_ptr<ModuleModel>>;

    explicit ModuleCollectionView(QWidget *parent = nullptr);

    Modules dataList() const { return m_dataList; }
    void setDataList(const Modules &list) { m_dataList = list; }
    int jumpType() const { return m_jumpType; }
    void setJumpType(int type) { m_jumpType = type; }

    // The grid's own question stays reachable beside the data source's answer.
    using platform::CollectionView::cellForItemAtIndexPath;
    int numberOfItemsInSection(platform::CollectionView *, int) override { return int(m_dataList.size()); }
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip) override;
    void didSelectItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip) override;

private:
    Modules m_dataList;
    int m_jumpType = 0;
};
