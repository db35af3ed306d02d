/*
 * Draws a bold red title that follows the size of its view.
 */
#include "broadcast/TitleHeaderView.h"

#include "platform/ui/Fonts.h"
#include <QLabel>

TitleHeaderView::TitleHeaderView(QWidget *parent) : QWidget(parent), m_titleLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("TitleHeaderView"));
    resize(300, 30);
    QFont font = platform::Fonts::system(16);
    font.setBold(true);
    m_titleLabel->setFont(font);
    m_titleLabel->setStyleSheet(QStringLiteral("color: rgb(200, 40, 40);"));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
}

void TitleHeaderView::resizeEvent(QResizeEvent *)
{
    // Leaves 10 points on the left and right: the starting size of 300 by 30 gives a label of 280
    // by 30.
    m_titleLabel->setGeometry(10, 0, width() - 20, height());
}
