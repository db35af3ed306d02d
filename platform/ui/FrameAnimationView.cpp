/*
 * Swaps the label's picture on a repeating Scheduler timer, whose non-zero id doubles as the
 * animating flag; a still picture set meanwhile waits for the stop.
 */
#include "platform/ui/FrameAnimationView.h"

#include "platform/app/Scheduler.h"

namespace platform {

FrameAnimationView::FrameAnimationView(QWidget *parent) : ImageView(parent) {}

FrameAnimationView::~FrameAnimationView()
{
    if (m_timer)
        if (Scheduler *s = Scheduler::instanceIfMade())
            s->cancel(m_timer);
}

void FrameAnimationView::setStillImage(const QPixmap &image)
{
    m_still = image;
    if (!isAnimating())
        setImage(image);
}

void FrameAnimationView::startAnimating()
{
    if (isAnimating() || m_frames.isEmpty())
        return;
    m_frame = 0;
    setImage(m_frames.first());
    // 1000 ms over 3 frames gives 333 ms a step; the floor of 1 covers more frames than
    // milliseconds.
    const int step = qMax(1, m_durationMs / int(m_frames.size()));
    m_timer = Scheduler::instance().every(step, this, [this] {
        m_frame = (m_frame + 1) % int(m_frames.size());
        setImage(m_frames.at(m_frame));
    });
}

void FrameAnimationView::stopAnimating()
{
    if (!m_timer)
        return;
    Scheduler::instance().cancel(m_timer);
    m_timer = 0;
    setImage(m_still);
}

} // namespace platform
