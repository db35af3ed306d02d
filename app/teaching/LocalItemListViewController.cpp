#include "teaching/LocalItemListViewController.h"

#include "core/NotBuiltYetLabel.h"

LocalItemListViewController::LocalItemListViewController(const QString &title, QObject *parent)
    : BaseViewController(parent), m_title(title)
{
}

void LocalItemListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_title);
    NotBuiltYetLabel::add(view());
}
