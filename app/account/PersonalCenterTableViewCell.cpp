/*
 * Lays out one row of the personal centre at fixed positions. The constructor builds the three
 * labels once under the content view, which owns them as their parent; they start empty and are
 * filled through the getters.
 */
#include "account/PersonalCenterTableViewCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include <QLabel>

PersonalCenterTableViewCell::PersonalCenterTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    creatView();
}

void PersonalCenterTableViewCell::creatView()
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
    // The title ends at 60 + 90 = 150, so the value starts 20 points after it and ends at 270.
    m_contentLabel->setGeometry(170, 0, 100, 50);
    m_contentLabel->setFont(platform::Fonts::system(16));
    m_contentLabel->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
}
