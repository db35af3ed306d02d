#pragma once

#include <QString>

class CommentCell;

// What a comment row asks of its list: praise, tread or report the comment (its id as text).
class CommentCellDelegate {
public:
    virtual ~CommentCellDelegate() = default;
    virtual void zanReviewOfCommentID(const QString &commentId, CommentCell *cell) = 0;
    virtual void stepReviewOfCommentID(const QString &commentId, CommentCell *cell) = 0;
    virtual void repoprtReviewOfCommentID(const QString &commentId, CommentCell *cell) = 0;
};
