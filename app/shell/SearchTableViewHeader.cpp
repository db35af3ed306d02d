/*
 * A bar holding one search field, its child, which Qt deletes with it.
 */
#include "shell/SearchTableViewHeader.h"

#include <QLineEdit>

SearchTableViewHeader::SearchTableViewHeader(QWidget *parent) : QWidget(parent)
{
    resize(320, 44);
    auto *field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("searchField"));
    field->setPlaceholderText(QStringLiteral("搜索"));
    // Centred by hand: 320 - 2 * 8 = 304 and 44 - 2 * 7 = 30; no layout follows a resize.
    field->setGeometry(8, 7, 304, 30);
}
