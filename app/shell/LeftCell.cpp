/*
 * Lays out a menu row with an icon, a white title and a mark at the right edge that stays hidden
 * until the menu shows it. The default font is kept so that prepareForReuse can undo a font set
 * for one row.
 */
#include "shell/LeftCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"

#include <QLabel>

LeftCell::LeftCell(const QString &reuseIdentifier, QWidget *parent) : TableViewCell(reuseIdentifier, parent)
{
    setBackgroundColor(QColor(45, 48, 54));
    m_icon = new QLabel(contentView());
    m_icon->setObjectName(QStringLiteral("iconImageView"));
    m_icon->setScaledContents(true);
    m_title = new QLabel(contentView());
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_defaultFont = platform::Fonts::system(15);
    m_title->setFont(m_defaultFont);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(pal);
    m_red = new QLabel(contentView());
    m_red->setObjectName(QStringLiteral("redImg"));
    m_red->setScaledContents(true);
    m_red->setPixmap(platform::Images::named(QStringLiteral("红点.png")));
    m_red->hide();
}

void LeftCell::prepareForReuse()
{
    m_icon->clear();
    m_title->setFont(m_defaultFont);
    m_red->hide();
}

void LeftCell::layoutSubviews()
{
    const int h = height();
    m_icon->setGeometry(16, (h - 28) / 2, 28, 28);
    // The title starts 12 past the icon (16 + 28 + 12 = 56) and leaves 30 free at the right, where
    // the mark begins 26 from the edge.
    m_title->setGeometry(56, 0, width() - 56 - 30, h);
    m_red->setGeometry(width() - 26, (h - 10) / 2, 10, 10);
}
