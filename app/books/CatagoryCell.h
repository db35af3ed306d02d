/*
 * A grid cell whose owner fills it through its image view; the cell itself only keeps that view at
 * full size and empties it before reuse.
 */
#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

#include <QPointer>

// A picture of the picture-card grids (reuse identifier "CatagoryCell").
class CatagoryCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("CatagoryCell"); }
    explicit CatagoryCell(QWidget *parent = nullptr);

    // Null once the view is destroyed, as QPointer clears itself.
    platform::ImageView *itemImg() const { return m_itemImg; }
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<platform::ImageView> m_itemImg;
};
