#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

#include <QLabel>
#include <QPointer>
#include <QSize>

// A thumbnail of the card reader's strip with its caption (reuse identifier "MainCoverCell");
// the current card's thumbnail has a grey border.
class MainCoverCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("MainCoverCell"); }
    // Width: screen width ÷ 320 × 95; height 133.
    static QSize cellSize(int screenWidth);
    explicit MainCoverCell(QWidget *parent = nullptr);

    void setNeedBorder(bool on);
    bool needBorder() const { return m_border; }
    platform::ImageView *imageView() const { return m_imageView; }
    QLabel *label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<platform::ImageView> m_imageView;
    QPointer<QLabel> m_label;
    bool m_border = false;
};
