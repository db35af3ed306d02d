#pragma once

#include "payment/LevelModel.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>
#include <memory>


// A member level's row: number, name, discount and the amount it needs, in four equal
// columns over the row's background picture. The labels are filled from the model each
// time the row lays out.
class LevelCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("LevelCell"); }
    LevelCell();

    std::shared_ptr<LevelModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<LevelModel> &model);

    QLabel *levelLabel() const { return m_levelLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *discountLabel() const { return m_discountLabel; }
    QLabel *amountLabel() const { return m_amountLabel; }
    platform::ImageView *bgImageView() const { return m_bgImageView; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<LevelModel> m_model;
    QPointer<QLabel> m_levelLabel;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_discountLabel;
    QPointer<QLabel> m_amountLabel;
    QPointer<platform::ImageView> m_bgImageView;
};
