#pragma once

#include <functional>
#include <optional>

namespace platform {
class ScrollView;
}

// The mail folders' end-of-scroll rule, from the list's content height c, frame height v
// and vertical content offset y once a scroll comes to rest (all comparisons strict):
// pulled down more than 30 points (y < -30) reloads the first page; otherwise pulled up
// more than 30 points past the end (y > c - v + 30 when c > v, y > 30 when c <= v) loads
// the next page; anything else does nothing.
//
// A list follows the rule from where the pull let go, not from where the list comes to
// rest: a list shorter than its frame bounces back to its top, which would hide every
// pull-up. letGo() notes the offset as the drag ends; cameToRest() applies the rule to it
// (or to the resting offset when no drag let go), forgets it, and calls the load asked for.
class MailPaging {
public:
    enum class Action { None, LoadNew, LoadMore };
    static constexpr int kPull = 30;
    static Action actionFor(int contentHeight, int frameHeight, int offsetY);

    void letGo(platform::ScrollView *scrollView);
    Action cameToRest(platform::ScrollView *scrollView, const std::function<void()> &loadNew = {},
                      const std::function<void()> &loadMore = {});

private:
    std::optional<int> m_releaseY;
};
