/*
 * Draws one module as an icon above a name: the constructor lays out the two child widgets once,
 * and setModel refills both whenever the cell is reused, a null model giving the placeholder and
 * an empty name.
 */
#include "teaching/ModuleCell.h"

#include "model/JsonValue.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

#include <QLabel>
#include <QUrl>

ModuleCell::ModuleCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    // A tile is 80 × 98 points: a 58-point icon with the name below it.
    m_imageView = new platform::ImageView(this);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    // Centred across the tile: 11 + 58 + 11 = 80.
    m_imageView->setGeometry(11, 8, 58, 58);
    m_imageView->setScaledContents(true);
    // Rounded corners of 5 points, clipping the picture.
    m_imageView->setCornerRadius(5);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setGeometry(0, 70, 80, 22);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setFont(platform::Fonts::system(13));
}

void ModuleCell::setModel(const std::shared_ptr<ModuleModel> &model)
{
    m_model = model;
    const QString icon = model ? JsonValue::text(model->ICON()) : QString();
    const QPixmap placeholder = platform::Images::named(placeholderImage());
    // Without an icon address the placeholder is set directly, which also replaces a picture left
    // from the cell's previous module.
    if (icon.isEmpty())
        m_imageView->setImage(placeholder);
    else
        m_imageView->setImageWithURL(QUrl(icon), placeholder);
    m_nameLabel->setText(model ? JsonValue::text(model->MODULENAME()) : QString());
}
