/*
 * Builds a home menu row once and places its parts by the row's current size; the text, the icon
 * and the mark's visibility are left to whoever fills the cell.
 */
#include "shell/RootTableViewCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"

#include <QLabel>

RootTableViewCell::RootTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    m_icon = new QLabel(contentView());
    m_icon->setObjectName(QStringLiteral("iconImageView"));
    m_icon->setScaledContents(true);
    m_title = new QLabel(contentView());
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont f = platform::Fonts::system(17);
    m_title->setFont(f);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, QColor(51, 51, 51));
    m_title->setPalette(pal);
    m_red = new QLabel(contentView());
    m_red->setObjectName(QStringLiteral("redImg"));
    m_red->setScaledContents(true);
    m_red->setPixmap(platform::Images::named(QStringLiteral("红点.png")));
    m_red->hide();
    setSeparatorInset(QMargins(0, 0, 0, 0));
}

void RootTableViewCell::layoutSubviews()
{
    const int h = height();
    m_icon->setGeometry(24, (h - 36) / 2, 36, 36);
    // The title gives up 40 points at the right for the mark: in a row 320 by 56 it runs from 76
    // to 280, and the mark covers 284 to 294 across and 23 to 33 down.
    m_title->setGeometry(76, 0, width() - 76 - 40, h);
    m_red->setGeometry(width() - 36, (h - 10) / 2, 10, 10);
}
