/*
 * Scrolls by moving one child widget to the negative of the offset. Mouse events, the touch router
 * and simulateDrag feed beginDrag, dragTo and endDrag in that order, while wheel turns go straight
 * to setContentOffset. Each change of offset moves the content first, then tells the subclass
 * hook, the delegate and the signal. A release chooses a resting offset, lets the delegate alter
 * it and jumps there in one step.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/ScrollTouchRouter.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace platform {

ScrollView::ScrollView(QWidget *parent) : QWidget(parent), m_content(new QWidget(this))
{
    m_content->setObjectName(QStringLiteral("scrollContent"));
    ScrollTouchRouter::install();
}

void ScrollView::setContentSize(QSize size)
{
    const bool changed = size != m_contentSize;
    m_contentSize = size;
    place();
    if (changed)
        emit contentSizeChanged();
}

void ScrollView::setContentInset(QMargins inset)
{
    m_inset = inset;
    place();
}

QPoint ScrollView::minimumOffset() const { return {-m_inset.left(), -m_inset.top()}; }

QPoint ScrollView::maximumOffset() const
{
    const QPoint min = minimumOffset();
    // Content smaller than the view gives a maximum equal to the minimum, so it has one resting
    // place. Content 1000 high in a view of 400 with a bottom inset of 20 ends at 620.
    return {qMax(min.x(), m_contentSize.width() + m_inset.right() - width()),
            qMax(min.y(), m_contentSize.height() + m_inset.bottom() - height())};
}

QPoint ScrollView::clampedOffset(QPoint p) const
{
    const QPoint min = minimumOffset();
    const QPoint max = maximumOffset();
    return {qBound(min.x(), p.x(), max.x()), qBound(min.y(), p.y(), max.y())};
}

bool ScrollView::canScrollX() const { return m_contentSize.width() > width(); }
bool ScrollView::canScrollY() const { return m_contentSize.height() > height() || m_alwaysBounceV; }

// The animated flag has no effect. The offset is not clamped here, which is what lets a drag pull
// the content past its ends; callers that want a resting place clamp first.
void ScrollView::setContentOffset(QPoint offset, bool)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    place();
    offsetChanged();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
    emit didScroll();
}

void ScrollView::place()
{
    // The content widget is never smaller than the view, so short content still covers it.
    m_content->setGeometry(-m_offset.x(), -m_offset.y(), qMax(width(), m_contentSize.width()),
                           qMax(height(), m_contentSize.height()));
}

void ScrollView::resizeEvent(QResizeEvent *) { place(); }

void ScrollView::beginDrag(QPoint globalPos, qint64 timeMs)
{
    m_pressed = true;
    m_dragging = false;
    m_pressPos = globalPos;
    m_lastPos = globalPos;
    // Drag offsets are worked out from this value and the total travel, while m_lastPos serves the
    // velocity alone.
    m_pressOffset = m_offset;
    m_velocity = {};
    m_lastMoveMs = timeMs;
}

void ScrollView::dragTo(QPoint globalPos, qint64 timeMs)
{
    if (!m_pressed || !m_scrollEnabled)
        return;
    const QPoint delta = globalPos - m_pressPos;
    if (!m_dragging) {
        const bool horizontal = canScrollX() && std::abs(delta.x()) >= kDragThreshold;
        const bool vertical = canScrollY() && std::abs(delta.y()) >= kDragThreshold;
        if (!horizontal && !vertical)
            return;
        m_dragging = true;
        emit panned(PanState::Began);
    }
    // Two events can carry the same time, so at least 1 ms is assumed to avoid dividing by zero.
    // The sign is turned to follow the offset: 20 pixels up in 10 ms gives a velocity of +2.
    const qint64 dt = qMax<qint64>(1, timeMs - m_lastMoveMs);
    m_lastMoveMs = timeMs;
    const QPoint step = globalPos - m_lastPos;
    m_velocity = QPointF(-step.x() / double(dt), -step.y() / double(dt));
    m_lastPos = globalPos;
    QPoint wanted = m_pressOffset;
    if (canScrollX())
        wanted.setX(m_pressOffset.x() - delta.x());
    if (canScrollY())
        wanted.setY(m_pressOffset.y() - delta.y());
    if (!m_bounces)
        wanted = clampedOffset(wanted);
    setContentOffset(wanted);
    emit panned(PanState::Changed);
}

void ScrollView::takeTouch(QPoint pressGlobal, qint64 pressMs, QPoint nowGlobal, qint64 nowMs)
{
    beginDrag(pressGlobal, pressMs);
    dragTo(nowGlobal, nowMs);
}

void ScrollView::cancelTouch()
{
    m_pressed = false;
    m_dragging = false;
}

void ScrollView::endDrag(QPoint globalPos)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_dragging) {
        // Mapping through the content widget accounts for the current offset, so the point is
        // already in content coordinates.
        tapped(m_content->mapFromGlobal(globalPos));
        return;
    }
    m_dragging = false;
    emit panned(PanState::Ended);
    // Controls riding on the view (pull-to-refresh) may change the insets first.
    emit willEndDragging();
    QPoint target = clampedOffset(m_offset);
    if (m_paging && width() > 0) {
        // Rest on the page the drag moved towards (a short flick moves one page).
        const int w = width();
        // The page is counted from where the drag began. At width 300 and a press offset of 300
        // (page 1), a release at 370 has moved 70, more than a fifth (60), and goes to page 2; a
        // release at 350 returns to page 1.
        int page = m_pressOffset.x() / w;
        const int moved = m_offset.x() - m_pressOffset.x();
        if (moved > w / 5)
            ++page;
        else if (moved < -w / 5)
            --page;
        target = clampedOffset(QPoint(page * w, target.y()));
    }
    // The delegate sees the target after clamping and paging, and its answer is used as it stands.
    // Whether the view reports deceleration depends on that final value.
    if (m_delegate)
        m_delegate->scrollViewWillEndDragging(this, m_velocity, &target);
    const bool decelerate = target != m_offset;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this, decelerate);
    emit didEndDragging(decelerate);
    if (decelerate) {
        setContentOffset(target);
        if (m_delegate)
            m_delegate->scrollViewDidEndDecelerating(this);
        emit didEndDecelerating();
    }
}

void ScrollView::simulateDrag(QPoint delta)
{
    const QPoint start = mapToGlobal(rect().center());
    // At once, as a quick finger.
    const qint64 now = m_lastMoveMs;
    beginDrag(start, now);
    const QPoint unit(delta.x() > 0 ? kDragThreshold : delta.x() < 0 ? -kDragThreshold : 0,
                      delta.y() > 0 ? kDragThreshold : delta.y() < 0 ? -kDragThreshold : 0);
    // The first move goes just to the threshold, enough to start the drag; the second covers the
    // full distance.
    dragTo(start + unit, now);
    dragTo(start + delta, now);
    endDrag(start + delta);
}

void ScrollView::mousePressEvent(QMouseEvent *event)
{
    beginDrag(event->globalPosition().toPoint(), qint64(event->timestamp()));
    event->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent *event)
{
    dragTo(event->globalPosition().toPoint(), qint64(event->timestamp()));
    event->accept();
}

void ScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    endDrag(event->globalPosition().toPoint());
    event->accept();
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    // A view that cannot move lets the wheel go on to the view around it.
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    const QPoint d = event->angleDelta() / 2;
    // A view that scrolls only sideways is moved by the vertical turn of the wheel. One usual
    // notch of 120 is halved to 60 pixels, and turning down increases the offset.
    const QPoint wanted = m_offset - (canScrollY() ? QPoint(0, d.y()) : QPoint(d.y(), 0));
    QPoint target = clampedOffset(wanted);
    if (m_paging && width() > 0)
        target.setX((target.x() + width() / 2) / width() * width());
    if (wanted != target)
        emit wheelPastEdge(wanted - target);
    // At an end the turn stays unaccepted, so a scroll view around this one can use it.
    if (target == m_offset) {
        event->ignore();
        return;
    }
    setContentOffset(target);
    if (m_delegate)
        m_delegate->scrollViewDidEndDecelerating(this);
    emit didEndDecelerating();
    event->accept();
}

} // namespace platform
