#pragma once

#include "teaching/LocalItemListViewController.h"

// "录音列表": the items of one column the user has read aloud and recorded. A tapped item
// opens in the recorder; a removal clears isRecord and deletes the recording.
class RecordListViewController : public LocalItemListViewController {
    Q_OBJECT
public:
    explicit RecordListViewController(QObject *parent = nullptr);

protected:
    Items loadRows() override;
    void openItem(int row) override;
    void removeItem(const ContentModel &item) override;
};
