#include "teaching/CollectionListViewController.h"

#include "core/NotBuiltYetLabel.h"

CollectionListViewController::CollectionListViewController(QObject *parent) : BaseViewController(parent) {}

void CollectionListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("收藏列表"));
    NotBuiltYetLabel::add(view());
}
