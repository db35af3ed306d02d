/*
 * Compares two points within a square tolerance, edges included.
 */
#include "teaching/literacy/MyPoint.h"

#include <cmath>

bool MyPoint::isEqual(const MyPoint &other) const
{
    // With radidus 10, offsets of (10, 10) match but (11, 0) does not.
    return std::abs(x - other.x) <= radidus && std::abs(y - other.y) <= radidus;
}
