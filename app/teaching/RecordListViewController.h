#pragma once

#include "teaching/LocalItemListViewController.h"

// The items of one column the user has read aloud and recorded.
class RecordListViewController : public LocalItemListViewController {
    Q_OBJECT
public:
    explicit RecordListViewController(QObject *parent = nullptr);
};
