/*
 * Reads and changes a widget's frame, with every change ending in setFrame, where rounding and
 * clamping take place. A setter reads the parts it keeps from geometry(), replaces its own part
 * and writes the whole frame back. Because the stored frame is whole, fractions do not add up over
 * calls: moving a view at 10 by 0.4 twice leaves it at 10. The view must not be null.
 */
#include "core/ViewGeometry.h"

#include <QWidget>
#include <cmath>

// Halves round away from zero (2.5 gives 3, -2.5 gives -3) and a negative size becomes 0. Qt then
// still holds the size within the widget's minimum and maximum, so the resulting frame can differ
// from the request.
void ViewGeometry::setFrame(QWidget *view, qreal x, qreal y, qreal w, qreal h)
{
    view->setGeometry(int(std::lround(x)), int(std::lround(y)), int(std::lround(std::max<qreal>(0, w))),
                      int(std::lround(std::max<qreal>(0, h))));
}

QPointF ViewGeometry::origin(const QWidget *view) { return view->geometry().topLeft(); }
void ViewGeometry::setOrigin(QWidget *view, QPointF o) { setFrame(view, o.x(), o.y(), width(view), height(view)); }
QSizeF ViewGeometry::size(const QWidget *view) { return view->geometry().size(); }
void ViewGeometry::setSize(QWidget *view, QSizeF s) { setFrame(view, left(view), top(view), s.width(), s.height()); }

qreal ViewGeometry::left(const QWidget *view) { return view->geometry().x(); }
void ViewGeometry::setLeft(QWidget *view, qreal x) { setFrame(view, x, top(view), width(view), height(view)); }
qreal ViewGeometry::top(const QWidget *view) { return view->geometry().y(); }
void ViewGeometry::setTop(QWidget *view, qreal y) { setFrame(view, left(view), y, width(view), height(view)); }
qreal ViewGeometry::width(const QWidget *view) { return view->geometry().width(); }
void ViewGeometry::setWidth(QWidget *view, qreal w) { setFrame(view, left(view), top(view), w, height(view)); }
qreal ViewGeometry::height(const QWidget *view) { return view->geometry().height(); }
void ViewGeometry::setHeight(QWidget *view, qreal h) { setFrame(view, left(view), top(view), width(view), h); }

// The edge is left plus width, so 10 and 50 give 60, while QRect::right() would give 59.
qreal ViewGeometry::right(const QWidget *view) { return left(view) + width(view); }
void ViewGeometry::setRight(QWidget *view, qreal r) { setLeft(view, r - width(view)); }
qreal ViewGeometry::bottom(const QWidget *view) { return top(view) + height(view); }
void ViewGeometry::setBottom(QWidget *view, qreal b) { setTop(view, b - height(view)); }

QPointF ViewGeometry::topRight(const QWidget *view) { return {right(view), top(view)}; }
QPointF ViewGeometry::bottomLeft(const QWidget *view) { return {left(view), bottom(view)}; }
QPointF ViewGeometry::bottomRight(const QWidget *view) { return {right(view), bottom(view)}; }

void ViewGeometry::moveBy(QWidget *view, QPointF offset)
{
    setOrigin(view, origin(view) + offset);
}

void ViewGeometry::scaleBy(QWidget *view, qreal factor)
{
    setSize(view, size(view) * factor);
}

// For example, 400x200 into 100x150 becomes 300x150 after the height step and 100x50 after the
// width step. The second step only shrinks, so the height still fits. The zero checks keep the
// divisions defined.
void ViewGeometry::fitInSize(QWidget *view, QSizeF target)
{
    qreal w = width(view);
    qreal h = height(view);
    if (h != 0 && h > target.height()) {
        const qreal scale = target.height() / h;
        w *= scale;
        h *= scale;
    }
    if (w != 0 && w >= target.width()) {
        const qreal scale = target.width() / w;
        w *= scale;
        h *= scale;
    }
    setFrame(view, left(view), top(view), w, h);
}
