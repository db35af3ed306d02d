/*
 * Builds a list cell with one 15-point label, which each layout stretches over the cell less 15
 * points at either side.
 */
#include "core/MenuCell.h"

#include "platform/ui/Fonts.h"
#include <QLabel>

MenuCell::MenuCell(QWidget *parent) : TableViewCell(QString(), parent)
{
    m_titleLabel = new QLabel(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont f = platform::Fonts::system(15);
    m_titleLabel->setFont(f);
    resize(320, 44);
}

MenuCell *MenuCell::getCell() { return new MenuCell; }

void MenuCell::layoutSubviews() { m_titleLabel->setGeometry(15, 0, width() - 30, height()); }
