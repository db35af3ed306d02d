#pragma once

#include "platform/ui/IndexPath.h"

#include <QString>

// What a code-built comment row asks of its list: the comment id and the row's position.
class ReviewCellDelegate {
public:
    virtual ~ReviewCellDelegate() = default;
    virtual void zanReview(const QString &commentId, platform::IndexPath indexpath) = 0;
    virtual void stepReview(const QString &commentId, platform::IndexPath indexpath) = 0;
    virtual void repoprtReview(const QString &commentId, platform::IndexPath indexpath) = 0;
};
