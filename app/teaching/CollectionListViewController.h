#pragma once

#include "teaching/LocalItemListViewController.h"

// "收藏列表": the items of one column the user has collected on this device. A tapped item
// plays streamed in the shared player, which walks this list; a removal clears isCollect.
class CollectionListViewController : public LocalItemListViewController {
    Q_OBJECT
public:
    explicit CollectionListViewController(QObject *parent = nullptr);

protected:
    Items loadRows() override;
    void openItem(int row) override;
    void removeItem(const ContentModel &item) override;
};
