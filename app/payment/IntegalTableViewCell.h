#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>


// A menu row for points: an icon place, a title, a "new" badge and an arrow, all placed
// directly on the row (not on its content view).
class IntegalTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit IntegalTableViewCell(const QString &reuseIdentifier);

    platform::ImageView *leftImageView() const { return m_leftImageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    platform::ImageView *imgView() const { return m_imgView; }
    platform::ImageView *IndicatorimgV() const { return m_IndicatorimgV; }

private:
    QPointer<platform::ImageView> m_leftImageView;
    QPointer<QLabel> m_titleLabel;
    QPointer<platform::ImageView> m_imgView;
    QPointer<platform::ImageView> m_IndicatorimgV;
};
