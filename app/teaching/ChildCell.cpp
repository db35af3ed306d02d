/*
 * Shows one item row, pulling its text and price from the model during layout. setModel() stores
 * the item and runs layoutSubviews() at once, so new content and a new size take the same path.
 */
#include "teaching/ChildCell.h"

#include "Tool/ToolClass.h"
#include "model/JsonValue.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

#include <QLabel>

// The subviews are made once and belong to the content view; when the cell is reused, only their
// text, geometry and visibility change.
ChildCell::ChildCell(QWidget *parent) : platform::TableViewCell(reuseIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new QLabel(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Fonts::system(15));
    m_integralIcon = new platform::ImageView(contentView());
    m_integralIcon->setObjectName(QStringLiteral("integralIcon"));
    m_integralIcon->setScaledContents(true);
    m_integralIcon->setImage(platform::Images::named(QStringLiteral("积分副本.png")));
    m_integrelLabel = new QLabel(contentView());
    m_integrelLabel->setObjectName(QStringLiteral("integrelLabel"));
    m_integrelLabel->setFont(platform::Fonts::system(13));
    m_integrelLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void ChildCell::setModel(const std::shared_ptr<ContentModel> &model)
{
    m_model = model;
    layoutSubviews();
}

void ChildCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    // The title stops short of the price block on the right. At a width of 320 it spans 12 to 250,
    // the icon 254 to 270 and the price 272 to 310.
    m_titleLabel->setGeometry(12, 0, w - 12 - 70, h);
    m_integralIcon->setGeometry(w - 66, (h - 16) / 2, 16, 16);
    m_integrelLabel->setGeometry(w - 48, 0, 38, h);

    m_titleLabel->setText(m_model ? JsonValue::text(m_model->CONTENTTITLE()) : QString());
    QPalette palette = m_integrelLabel->palette();
    palette.setColor(QPalette::WindowText, ToolClass::hexStringToColor(QStringLiteral("acacac")));
    m_integrelLabel->setPalette(palette);
    const QVariant price = m_model ? m_model->INTEGRAL() : QVariant();
    m_integrelLabel->setText(JsonValue::text(price));
    const bool free = JsonValue::intValue(price) == 0;
    // Set on each pass in both directions, because a reused cell may come from a row of the other
    // kind.
    m_integralIcon->setVisible(!free);
    m_integrelLabel->setVisible(!free);
}
