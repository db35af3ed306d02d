#include "books/BookStoreViewController.h"

#include "core/DrawerButtons.h"
#include "core/NotBuiltYetLabel.h"

BookStoreViewController::BookStoreViewController(QObject *parent) : BaseViewController(parent) {}

void BookStoreViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("好书推荐"));
    DrawerButtons::addLeft(this);
    NotBuiltYetLabel::add(view());
}
