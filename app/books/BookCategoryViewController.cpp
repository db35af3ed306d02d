#include "books/BookCategoryViewController.h"

#include "core/NotBuiltYetLabel.h"

BookCategoryViewController::BookCategoryViewController(QObject *parent) : BaseViewController(parent) {}

void BookCategoryViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("分类"));
    NotBuiltYetLabel::add(view());
}
