#pragma once

#include <QMargins>
#include <QPixmap>
#include <QWidget>

namespace platform {

// A picture stretched to the view with its corners kept: the cap insets (top, left, bottom,
// right) stay unscaled and only the middle stretches, as bubble backgrounds need. Where the
// view is smaller than two opposite caps, those caps are drawn scaled down in proportion.
class CapInsetsImageView : public QWidget {
    Q_OBJECT
public:
    explicit CapInsetsImageView(QWidget *parent = nullptr);
    void setImage(const QPixmap &image, const QMargins &capInsets);
    QPixmap image() const { return m_image; }
    QMargins capInsets() const { return m_insets; }
    // The caps as drawn on a frame of this size.
    static QMargins drawnInsets(const QMargins &insets, const QSize &frame);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
    QMargins m_insets;
};

} // namespace platform
