#pragma once

// The mail folders' end-of-scroll rule, from the list's content height c, frame height v
// and vertical content offset y once a scroll comes to rest (all comparisons strict):
// pulled down more than 30 points (y < -30) reloads the first page; otherwise pulled up
// more than 30 points past the end (y > c - v + 30 when c > v, y > 30 when c <= v) loads
// the next page; anything else does nothing.
class MailPaging {
public:
    MailPaging() = delete;
    enum class Action { None, LoadNew, LoadMore };
    static constexpr int kPull = 30;
    static Action actionFor(int contentHeight, int frameHeight, int offsetY);
};
