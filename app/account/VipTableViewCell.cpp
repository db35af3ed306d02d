#include "account/VipTableViewCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Images.h"
#include "platform/ui/TextMetrics.h"

#include <QFont>
#include <QLabel>

VipTableViewCell::VipTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    creatView();
}

void VipTableViewCell::creatView()
{
    m_leftImageView = new QLabel(contentView());
    m_leftImageView->setObjectName(QStringLiteral("leftImageView"));
    m_leftImageView->setGeometry(20, 10, 30, 30);
    m_leftImageView->setScaledContents(true);

    m_titleLabel = new QLabel(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(60, 0, 90, 50);
    m_titleLabel->setFont(platform::Fonts::named(QStringLiteral("AmericanTypewriter"), 18));

    // A value longer than its room ends with an ellipsis.
    m_contentLabel = new platform::Label(contentView());
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setGeometry(kNameX, 0, kNameWidth, 50);
    m_contentLabel->setFont(platform::Fonts::system(14));
    m_contentLabel->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));

    // End caps first, then the badge, so the badge lies over them.
    m_rImageV = new QLabel(contentView());
    m_rImageV->setObjectName(QStringLiteral("rImageV"));
    m_rImageV->setPixmap(platform::Images::named(QStringLiteral("右.png")));
    m_rImageV->setScaledContents(true);
    m_lImageV = new QLabel(contentView());
    m_lImageV->setObjectName(QStringLiteral("lImageV"));
    m_lImageV->setPixmap(platform::Images::named(QStringLiteral("左.png")));
    m_lImageV->setScaledContents(true);
    m_label2 = new QLabel(contentView());
    m_label2->setObjectName(QStringLiteral("label2"));
    m_label2->setFont(platform::Fonts::system(12));
    m_label2->setText(QStringLiteral("V0 无会员等级"));
}

void VipTableViewCell::setBadgeText(const QString &text)
{
    m_label2->setText(text);
    const QFont badge = platform::Fonts::system(12);
    m_label2->setFont(badge);
    m_label2->setAutoFillBackground(true);
    QPalette pal = m_label2->palette();
    const QPixmap middle = platform::Images::named(QStringLiteral("中.png"));
    if (!middle.isNull())
        pal.setBrush(QPalette::Window, QBrush(middle));
    m_label2->setPalette(pal);
    layoutBadge();
}

void VipTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    layoutBadge();
}

void VipTableViewCell::layoutBadge()
{
    // The one-line text rectangle within a practically unbounded box.
    const int width = platform::TextMetrics::size(m_label2->text(), m_label2->font(), QSize(999999, 99999)).width();
    m_label2->setGeometry(badgeX(width, contentView()->width()), kBadgeY, width, kBadgeHeight);
    const QRect r = m_label2->geometry();
    m_lImageV->setGeometry(r.x() - kCapWidth, r.y(), kCapWidth, r.height());
    m_rImageV->setGeometry(r.x() + r.width(), r.y(), kCapWidth, r.height());
    // The name ends a gap before the badge's left cap, so a long name never runs up to it.
    // Where the badge has moved left and the name no longer fits from its usual place, the
    // name starts further left, as far as a gap after the title's words: an account's name is
    // read whole where the row has room for it, and cut short only where it has none.
    const QSize unbounded(999999, 99999);
    const int nameEnd = qMax(kNameX, qMin(kNameX + kNameWidth, r.x() - kCapWidth - kNameGap));
    const int nameWidth = platform::TextMetrics::size(m_contentLabel->text(), m_contentLabel->font(), unbounded).width();
    const int titleEnd = m_titleLabel->x() +
                         platform::TextMetrics::size(m_titleLabel->text(), m_titleLabel->font(), unbounded).width();
    int nameLeft = kNameX;
    if (nameEnd - nameLeft < nameWidth)
        nameLeft = qMin(kNameX, qMax(titleEnd + kNameGap, nameEnd - nameWidth));
    QRect name = m_contentLabel->geometry();
    name.setLeft(nameLeft);
    name.setRight(nameEnd - 1);
    m_contentLabel->setGeometry(name);
}

int VipTableViewCell::badgeX(int badgeWidth, int rowWidth)
{
    // Not laid out in a row yet: where the badge stands in a row wide enough.
    if (rowWidth <= 0)
        return kBadgeX;
    return qMin(kBadgeX, rowWidth - kEdgeMargin - kCapWidth - badgeWidth);
}
