#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QWidget>

namespace platform {

class ScrollView;

// What a scroll view reports while a person drags it.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *) {}
    // The delegate may change where the content comes to rest.
    virtual void scrollViewWillEndDragging(ScrollView *, QPointF /*velocity points/ms*/, QPoint * /*target*/) {}
    virtual void scrollViewDidEndDragging(ScrollView *, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
};

// A view whose content is larger than itself and moves under a drag (the mouse plays the
// finger), a wheel, or setContentOffset. Subviews go into contentView(). Overscroll past
// the ends is allowed while dragging when bouncing is on, and springs back on release.
class ScrollView : public QWidget {
    Q_OBJECT
public:
    enum class PanState { Began, Changed, Ended };
    // How far a pointer moves before a touch is a drag and no longer a tap.
    static constexpr int kDragThreshold = 8;

    explicit ScrollView(QWidget *parent = nullptr);

    QWidget *contentView() const { return m_content; }
    QPoint contentOffset() const { return m_offset; }
    void setContentOffset(QPoint offset, bool animated = false);
    QSize contentSize() const { return m_contentSize; }
    void setContentSize(QSize size);
    QMargins contentInset() const { return m_inset; }
    void setContentInset(QMargins inset);
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool on) { m_paging = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceV = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    void setShowsIndicators(bool) {}
    bool isDragging() const { return m_dragging; }

    void setScrollDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }
    ScrollViewDelegate *scrollDelegate() const { return m_delegate; }

    // Where the content may rest: between the top inset and the end.
    QPoint minimumOffset() const;
    QPoint maximumOffset() const;
    QPoint clampedOffset(QPoint p) const;

    // Plays a drag by (dx, dy) points, as a finger would, ending with a release.
    void simulateDrag(QPoint delta);

    // Whether the content is larger than the view that way (vertically also when it always
    // bounces).
    bool canScrollX() const;
    bool canScrollY() const;
    // Whether a press on the view itself is being followed (tap or drag).
    bool isTracking() const { return m_pressed; }
    // A touch that went down on something inside and now drags this view: starts the drag
    // from where and when it went down; the rest of the touch arrives through dragTo and
    // endDrag. Times are the events' own, in milliseconds.
    void takeTouch(QPoint pressGlobal, qint64 pressMs, QPoint nowGlobal, qint64 nowMs);
    // Forgets a press that another scroll view took over: no tap, no drag.
    void cancelTouch();

signals:
    void didScroll();
    void contentSizeChanged();
    // A wheel turn that would have moved the content past its ends, by this much.
    void wheelPastEdge(QPoint overshoot);
    void willEndDragging();
    void didEndDragging(bool decelerate);
    void didEndDecelerating();
    void panned(platform::ScrollView::PanState state);

protected:
    // A press and release without a drag, in content coordinates.
    virtual void tapped(QPoint contentPoint) { Q_UNUSED(contentPoint) }
    virtual void offsetChanged() {}
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

    // The speed of a drag comes from the events' times, not from when they are handled: a
    // busy moment that delays the handling does not turn a flick into a slow drag.
    void beginDrag(QPoint globalPos, qint64 timeMs);
    void dragTo(QPoint globalPos, qint64 timeMs);
    void endDrag(QPoint globalPos);
    friend class ScrollTouchRouter;

private:
    void place();

    QWidget *m_content;
    QPoint m_offset;
    QSize m_contentSize;
    QMargins m_inset;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_alwaysBounceV = false;
    bool m_scrollEnabled = true;
    ScrollViewDelegate *m_delegate = nullptr;

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_pressOffset;
    QPoint m_lastPos;
    qint64 m_lastMoveMs = 0;
    QPointF m_velocity;
};

} // namespace platform
