#include "platform/ui/ScrollTouchRouter.h"

#include "platform/ui/ScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <utility>

namespace platform {

ScrollTouchRouter::ScrollTouchRouter(QObject *parent) : QObject(parent) {}

void ScrollTouchRouter::install()
{
    static QPointer<ScrollTouchRouter> router;
    if (router || !qApp)
        return;
    router = new ScrollTouchRouter(qApp);
    qApp->installEventFilter(router);
}

// The filter sees every object of the application, the web engine's among them; that library
// is built without type information, which the sanitizer's dynamic-type check cannot read.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
bool ScrollTouchRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_cancelling || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        // A press travels up the parents until one accepts it: only its first receiver counts.
        if (me->button() == Qt::LeftButton && !m_tracking)
            pressed(static_cast<QWidget *>(watched), me);
        return false;
    }
    case QEvent::MouseMove:
        if (m_taker) {
            auto *me = static_cast<QMouseEvent *>(event);
            m_taker->dragTo(me->globalPosition().toPoint(), qint64(me->timestamp()));
            return true;
        }
        return m_tracking && !m_claimed ? moved(static_cast<QMouseEvent *>(event)) : false;
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        m_tracking = false;
        m_claimed = false;
        if (QPointer<ScrollView> taker = std::exchange(m_taker, nullptr)) {
            taker->endDrag(me->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void ScrollTouchRouter::pressed(QWidget *target, QMouseEvent *event)
{
    m_chain.clear();
    for (QWidget *w = target; w; w = w->parentWidget())
        if (auto *sv = qobject_cast<ScrollView *>(w))
            m_chain.append(sv);
    m_tracking = !m_chain.isEmpty();
    m_claimed = false;
    m_target = target;
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressMs = qint64(event->timestamp());
}

ScrollView *ScrollTouchRouter::claimant(QPoint delta) const
{
    const bool vertical = std::abs(delta.y()) >= std::abs(delta.x());
    for (const QPointer<ScrollView> &sv : m_chain) {
        if (!sv || !sv->isScrollEnabled() || !sv->isVisible())
            continue;
        if (vertical ? sv->canScrollY() : sv->canScrollX())
            return sv;
    }
    return nullptr;
}

bool ScrollTouchRouter::moved(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        m_tracking = false;
        return false;
    }
    const QPoint global = event->globalPosition().toPoint();
    const QPoint delta = global - m_pressGlobal;
    if (std::abs(delta.x()) < ScrollView::kDragThreshold && std::abs(delta.y()) < ScrollView::kDragThreshold)
        return false;
    ScrollView *taker = claimant(delta);
    m_claimed = true; // decided once per touch
    if (!taker)
        return false;
    m_taker = taker;
    // A scroll view that had the press itself (what lay above did not take it) is already
    // following the touch; the moves still go where the press went down (a rich-text label
    // keeps them), so from now on they go to the scroll view.
    if (taker->isTracking()) {
        taker->dragTo(global, qint64(event->timestamp()));
        return true;
    }
    for (const QPointer<ScrollView> &sv : std::as_const(m_chain))
        if (sv && sv != taker)
            sv->cancelTouch();
    if (m_target && m_target != taker) {
        // The widget under the press learns that the touch ended far away: no click.
        m_cancelling = true;
        const QPointF away(-100000, -100000);
        QMouseEvent cancel(QEvent::MouseButtonRelease, away, away, Qt::LeftButton, Qt::NoButton,
                           event->modifiers());
        QApplication::sendEvent(m_target, &cancel);
        m_cancelling = false;
    }
    taker->takeTouch(m_pressGlobal, m_pressMs, global, qint64(event->timestamp()));
    return true;
}

} // namespace platform
