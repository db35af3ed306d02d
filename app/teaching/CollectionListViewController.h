#pragma once

#include "teaching/LocalItemListViewController.h"

// The items of one column the user has collected on this device.
class CollectionListViewController : public LocalItemListViewController {
    Q_OBJECT
public:
    explicit CollectionListViewController(QObject *parent = nullptr);
};
