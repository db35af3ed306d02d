#include "books/BookListenViewController.h"

#include "core/DrawerButtons.h"
#include "core/NotBuiltYetLabel.h"

BookListenViewController::BookListenViewController(QObject *parent) : BaseViewController(parent) {}

void BookListenViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("好书畅听"));
    DrawerButtons::addLeft(this);
    NotBuiltYetLabel::add(view());
}
