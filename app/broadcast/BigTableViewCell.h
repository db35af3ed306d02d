/*
 * A table row for one quick broadcast, with a larger picture. It leaves the making and filling of
 * its labels to NewsCellParts and adds only the model and the positions.
 */
#pragma once

#include "broadcast/KuaiBoMessageModel.h"
#include "broadcast/NewsCellParts.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

// The large first row of a quick-broadcast batch block (100 points).
class BigTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("bigCell"); }
    explicit BigTableViewCell(QWidget *parent = nullptr);

    std::shared_ptr<KuaiBoMessageModel> kbModel() const { return m_kbModel; }
    void setKbModel(const std::shared_ptr<KuaiBoMessageModel> &model);

    // The getters hand out the widgets held in m, which the constructor creates; callers do not
    // get copies.
    QLabel *titleLabel() const { return m.titleLabel; }
    QLabel *contentLabel() const { return m.contentLabel; }
    platform::ImageView *myImageView() const { return m.myImageView; }
    QLabel *timeLabel() const { return m.timeLabel; }
    QLabel *fromLabel() const { return m.fromLabel; }

protected:
    void layoutSubviews() override;

private:
    NewsCellParts m;
    // Shared with whoever set it, so the model stays alive while the row holds it.
    std::shared_ptr<KuaiBoMessageModel> m_kbModel;
};
