/*
 * Stacks a thumbnail over a 20 high caption line and draws or clears the thumbnail's border on
 * request.
 */
#include "books/MainCoverCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

// Multiplying first matters in whole numbers: 375 * 95 / 320 gives 111, while 95 / 320 on its own
// would be 0.
QSize MainCoverCell::cellSize(int screenWidth) { return {screenWidth * 95 / 320, 133}; }

MainCoverCell::MainCoverCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    m_imageView = new platform::ImageView(this);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setScaledContents(true);
    m_label = new platform::Label(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(platform::Fonts::system(12));
    setNeedBorder(false);
}

// Switching off writes a style too, because a reused cell may still carry the border of the card
// it showed before.
void MainCoverCell::setNeedBorder(bool on)
{
    m_border = on;
    // 1.5 points of grey (59/255), clipped to the thumbnail.
    m_imageView->setStyleSheet(on ? QStringLiteral("border: 1.5px solid rgb(59, 59, 59);") : QStringLiteral("border: none;"));
    update();
}

void MainCoverCell::resizeEvent(QResizeEvent *event)
{
    platform::CollectionViewCell::resizeEvent(event);
    m_imageView->setGeometry(0, 0, width(), height() - 20);
    m_label->setGeometry(0, height() - 20, width(), 20);
}
