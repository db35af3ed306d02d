#pragma once

#include "teaching/LocalItemListViewController.h"

// The items of one column whose audio the user has downloaded.
class DownLoadListViewController : public LocalItemListViewController {
    Q_OBJECT
public:
    explicit DownLoadListViewController(QObject *parent = nullptr);
};
