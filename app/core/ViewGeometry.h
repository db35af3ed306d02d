#pragma once

#include <QPointF>
#include <QSizeF>

class QWidget;

// Short accessors for a view's frame, in points, in its parent's coordinates. Every setter
// keeps the parts of the frame it does not name. Widgets place themselves on whole points,
// so fractional results are rounded to the nearest point.
class ViewGeometry {
public:
    static QPointF origin(const QWidget *view);
    static void setOrigin(QWidget *view, QPointF origin);
    static QSizeF size(const QWidget *view);
    static void setSize(QWidget *view, QSizeF size);

    static qreal left(const QWidget *view);
    static void setLeft(QWidget *view, qreal x);
    static qreal top(const QWidget *view);
    static void setTop(QWidget *view, qreal y);
    static qreal width(const QWidget *view);
    static void setWidth(QWidget *view, qreal width);
    static qreal height(const QWidget *view);
    static void setHeight(QWidget *view, qreal height);

    static qreal right(const QWidget *view);
    static void setRight(QWidget *view, qreal right);   // moves the view; its width stays
    static qreal bottom(const QWidget *view);
    static void setBottom(QWidget *view, qreal bottom); // moves the view; its height stays

    static QPointF topRight(const QWidget *view);
    static QPointF bottomLeft(const QWidget *view);
    static QPointF bottomRight(const QWidget *view);

    static void moveBy(QWidget *view, QPointF offset); // the centre moves by the offset
    static void scaleBy(QWidget *view, qreal factor);  // size scaled, origin kept
    // Shrinks to fit (W, H) keeping the aspect ratio: first by height when taller than H,
    // then by width when at least as wide as W; the origin stays.
    static void fitInSize(QWidget *view, QSizeF size);

private:
    static void setFrame(QWidget *view, qreal x, qreal y, qreal w, qreal h);
};
