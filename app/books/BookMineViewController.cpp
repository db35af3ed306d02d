#include "books/BookMineViewController.h"

#include "core/DrawerButtons.h"
#include "core/NotBuiltYetLabel.h"

BookMineViewController::BookMineViewController(QObject *parent) : BaseViewController(parent) {}

void BookMineViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("我的"));
    DrawerButtons::addLeft(this);
    NotBuiltYetLabel::add(view());
}
