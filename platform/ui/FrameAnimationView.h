#pragma once

#include "platform/ui/ImageView.h"

#include <QList>
#include <QPixmap>

namespace platform {

// An image view that can cycle through animation frames: the still picture shows while it
// is not animating; startAnimating() steps through the frames, the whole cycle taking the
// animation duration, until stopAnimating(). Frames are stepped on the Scheduler.
class FrameAnimationView : public ImageView {
    Q_OBJECT
public:
    explicit FrameAnimationView(QWidget *parent = nullptr);
    ~FrameAnimationView() override;

    void setStillImage(const QPixmap &image);
    void setAnimationImages(const QList<QPixmap> &frames) { m_frames = frames; }
    QList<QPixmap> animationImages() const { return m_frames; }
    void setAnimationDuration(int ms) { m_durationMs = ms; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer != 0; }

private:
    QPixmap m_still;
    QList<QPixmap> m_frames;
    int m_durationMs = 1000;
    int m_frame = 0;
    quint64 m_timer = 0;
};

} // namespace platform
