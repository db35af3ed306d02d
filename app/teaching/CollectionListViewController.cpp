#include "teaching/CollectionListViewController.h"

CollectionListViewController::CollectionListViewController(QObject *parent) : LocalItemListViewController(QStringLiteral("收藏列表"), parent) {}
