#pragma once

#include "platform/ui/ViewController.h"

#include <QList>

namespace platform {

class NavigationBar;
class EdgeSwipeArea;

// A stack of screens under a title bar. Pushed screens slide in from the right; a popped
// screen is released. A swipe from the left edge goes back while the swipe-back gesture is
// enabled and the stack holds two or more screens.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);

    QList<ViewController *> viewControllers() const;
    QList<ViewController *> childViewControllers() const override { return viewControllers(); }
    ViewController *topViewController() const;
    ViewController *visibleViewController() const;

    void pushViewController(ViewController *vc, bool animated);
    ViewController *popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);
    void popToViewController(ViewController *vc, bool animated);

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    bool interactivePopGestureEnabled() const { return m_swipeBack; }
    void setInteractivePopGestureEnabled(bool enabled);
    // True while a transition runs. A push or pop made meanwhile first ends it where it
    // was going (its screens placed, its appearance calls made), then starts its own.
    bool isAnimating() const { return bool(m_finishTransition); }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    void layoutContent();
    void transition(ViewController *from, ViewController *to, bool forward, bool animated,
                    std::function<void()> done);
    void completeTransition();
    void updateBar();
    void updateSwipe();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QList<QPointer<ViewController>> m_stack;
    NavigationBar *m_bar = nullptr;
    QWidget *m_content = nullptr;
    EdgeSwipeArea *m_swipe = nullptr;
    bool m_barHidden = false;
    bool m_swipeBack = true;
    std::function<void()> m_finishTransition; // of the transition still moving, else empty
};

} // namespace platform
