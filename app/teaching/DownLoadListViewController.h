#pragma once

#include "teaching/LocalItemListViewController.h"

// "下载列表": the items of one column whose audio the user has downloaded. A tapped item
// plays from its local copy in the shared player, which walks this list's copies; a removal
// clears isDownload and deletes the copy.
class DownLoadListViewController : public LocalItemListViewController {
    Q_OBJECT
public:
    explicit DownLoadListViewController(QObject *parent = nullptr);

protected:
    Items loadRows() override;
    void openItem(int row) override;
    void removeItem(const ContentModel &item) override;
};
