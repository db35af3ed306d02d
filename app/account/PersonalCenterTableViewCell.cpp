#include "account/PersonalCenterTableViewCell.h"

#include <QFont>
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
    m_titleLabel->setFont(QFont(QStringLiteral("AmericanTypewriter"), 18));

    m_contentLabel = new QLabel(contentView());
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setGeometry(170, 0, 100, 50);
    QFont font = m_contentLabel->font();
    font.setPointSize(16);
    m_contentLabel->setFont(font);
    m_contentLabel->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
}
