#pragma once

#include "model/ContentModel.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/ImageView.h"

#include <QLabel>
#include <QPointer>
#include <memory>


// A row of an item list: the item's title and, for a priced item, the points symbol and the
// price in grey ("acacac"); a free item (price 0 or none) shows neither.
class ChildCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ChildCell(QWidget *parent = nullptr);

    static QString reuseIdentifier() { return QStringLiteral("cellId"); }

    std::shared_ptr<ContentModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<ContentModel> &model);
    QLabel *titleLabel() const { return m_titleLabel; }
    platform::ImageView *integralIcon() const { return m_integralIcon; }
    QLabel *integrelLabel() const { return m_integrelLabel; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ContentModel> m_model;
    QPointer<QLabel> m_titleLabel;
    QPointer<platform::ImageView> m_integralIcon;
    QPointer<QLabel> m_integrelLabel;
};
