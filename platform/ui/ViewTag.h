#pragma once

class QWidget;
class QObject;

namespace platform {

// Integer tags on views, and the lookup by tag.
class ViewTag {
public:
    static void setTag(QWidget *view, int tag);
    static int tag(const QWidget *view); // 0 when never set
    // Depth-first, in the order subviews were added; the view itself counts first.
    static QWidget *viewWithTag(QWidget *root, int tag);
    // Sends an action with no target up the chain of containing views: the first view, or
    // screen owning a view, with an invokable method of that name handles it.
    static bool sendAction(QWidget *from, const char *action);
    // The same for an action that takes its sender: the handler's method is action(QWidget *).
    static bool sendAction(QWidget *from, const char *action, QWidget *sender);
};

} // namespace platform
