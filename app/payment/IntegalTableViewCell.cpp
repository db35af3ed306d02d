/*
 * Builds a menu row whose four children hang on the row itself at fixed frames. The badge and
 * arrow pictures are loaded here, while the icon and the title start blank and are filled from
 * outside through the accessors.
 */
#include "payment/IntegalTableViewCell.h"

#include "Tool/ToolClass.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

#include <QLabel>

IntegalTableViewCell::IntegalTableViewCell(const QString &reuseIdentifier) : platform::TableViewCell(reuseIdentifier)
{
    m_leftImageView = new platform::ImageView(this);
    m_leftImageView->setObjectName(QStringLiteral("leftImageView"));
    // The frames are centred on a 50-point row: the icon takes 10 + 30 + 10, the badge 14 + 22 +
    // 14 and the arrow 16 + 18 + 16. Another row height needs new numbers here.
    m_leftImageView->setGeometry(20, 10, 30, 30);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(60, 0, 90, 50);
    m_titleLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_titleLabel->setFont(platform::Fonts::named(QStringLiteral("AmericanTypewriter"), 18));
    // The tint reaches only what draws in the tint colour; the text keeps the default colour.
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::Highlight, ToolClass::hexStringToColor(QStringLiteral("5e5d5c")));
    m_titleLabel->setPalette(palette);

    // Both pictures stretch to their frames.
    m_imgView = new platform::ImageView(this);
    m_imgView->setObjectName(QStringLiteral("imgView"));
    m_imgView->setScaledContents(true);
    m_imgView->setImage(platform::Images::named(QStringLiteral("new.png")));
    // The badge ends at 280, which leaves 10 points before the arrow at 290.
    m_imgView->setGeometry(250, 14, 30, 22);

    m_IndicatorimgV = new platform::ImageView(this);
    m_IndicatorimgV->setObjectName(QStringLiteral("IndicatorimgV"));
    m_IndicatorimgV->setScaledContents(true);
    m_IndicatorimgV->setImage(platform::Images::named(QStringLiteral("右图标.png")));
    m_IndicatorimgV->setGeometry(290, 16, 18, 18);
}
