#pragma once

#include <QPointF>

// A target point of a stroke with its tolerance: another point is "equal" when it lies in
// the square of half-side radidus around this one (this point's radius counts).
class MyPoint {
public:
    explicit MyPoint(QPointF point) : x(point.x()), y(point.y()) {}

    bool isEqual(const MyPoint &other) const;

    double x = 0;
    double y = 0;
    double radidus = 10;
};
