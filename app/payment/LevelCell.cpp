/*
 * Shows one member level as four centred texts over a picture. The constructor only creates the
 * children; frames and texts are both set in layoutSubviews, which runs on a layout pass and
 * directly from setModel.
 */
#include "payment/LevelCell.h"

#include "model/JsonValue.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

LevelCell::LevelCell() : platform::TableViewCell(reuseIdentifier())
{
    setSelectionStyle(SelectionStyle::None);
    // Created before the labels, so it stacks beneath them.
    m_bgImageView = new platform::ImageView(contentView());
    m_bgImageView->setObjectName(QStringLiteral("bgImageView"));
    m_bgImageView->setScaledContents(true);
    const auto column = [this](const QString &name) {
        auto *label = new platform::Label(contentView());
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    m_levelLabel = column(QStringLiteral("levelLabel"));
    m_titleLabel = column(QStringLiteral("titleLabel"));
    m_discountLabel = column(QStringLiteral("discountLabel"));
    m_amountLabel = column(QStringLiteral("amountLabel"));
}

void LevelCell::setModel(const std::shared_ptr<LevelModel> &model)
{
    m_model = model;
    // Called directly because a new model need not change the row's size, and the texts are
    // written nowhere else.
    layoutSubviews();
}

void LevelCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    if (!m_bgImageView)
        return;
    // Whole-number division: a width of 322 gives columns of 80, and the last 2 points show only
    // the picture.
    const int w = width() / 4;
    const int h = height();
    m_bgImageView->setGeometry(0, 0, width(), h);
    m_levelLabel->setGeometry(0, 0, w, h);
    m_titleLabel->setGeometry(w, 0, w, h);
    m_discountLabel->setGeometry(2 * w, 0, w, h);
    m_amountLabel->setGeometry(3 * w, 0, w, h);
    // With no model the frames are still set, but the texts stay as they were.
    if (!m_model)
        return;
    m_levelLabel->setText(JsonValue::text(m_model->VIPLEVEL()));
    m_titleLabel->setText(JsonValue::text(m_model->LEVELNAME()));
    m_discountLabel->setText(JsonValue::text(m_model->DISCOUNT()));
    m_amountLabel->setText(JsonValue::text(m_model->NEEDMENOY()));
}
