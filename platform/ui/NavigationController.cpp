/*
 * Keeps an ordered list of screens and shows the last one in a content area under the title bar. A
 * push or pop changes the list first, then gives the leaving and the arriving screen to
 * transition, which places their views and makes the closing appearance calls, at once or when the
 * slide is over. The ending of a running slide waits in m_finishTransition, and the next push or
 * pop runs it before starting its own, so two slides never overlap. The widgets exist from
 * loadView on; before that, pushes and pops make no appearance calls.
 */
#include "platform/ui/NavigationController.h"

#include "platform/app/Application.h"
#include "platform/ui/Animation.h"
#include "platform/ui/EdgeSwipeArea.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TouchBlock.h"

#include <QEvent>

#include <utility>

namespace platform {

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(parent)
{
    // The root is only recorded here; its view is not asked for until loadView.
    if (root) {
        root->setParent(this);
        root->setParentViewController(this);
        m_stack.append(root);
    }
}

void NavigationController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("navigationView"));
    v->resize(Application::sharedApplication().screenSize());
    m_content = new QWidget(v);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_bar = new NavigationBar(v);
    m_swipe = new EdgeSwipeArea(EdgeSwipeArea::Direction::Right, [this] {
        if (m_stack.size() >= 2 && m_swipeBack)
            popViewControllerAnimated(true);
    }, m_content);
    // The view is a plain QWidget, so its resizes are followed through an event filter.
    v->installEventFilter(this);
    setView(v);
    // Of the screens pushed before loading, only the top one has its view placed; a lower one gets
    // its turn when a pop uncovers it.
    if (ViewController *top = topViewController()) {
        top->view()->setParent(m_content);
        top->view()->show();
    }
    layoutContent();
    updateBar();
}

bool NavigationController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutContent();
    return ViewController::eventFilter(watched, event);
}

QList<ViewController *> NavigationController::viewControllers() const
{
    // The stack holds guarded pointers, which turn null when a screen is deleted elsewhere. Those
    // entries are left out, so this list can be shorter than m_stack.
    QList<ViewController *> out;
    for (const auto &p : m_stack)
        if (p)
            out.append(p);
    return out;
}

ViewController *NavigationController::topViewController() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    ViewController *p = presentedViewController();
    return p ? p : top;
}

NavigationBar *NavigationController::navigationBar()
{
    // Called for its side effect: loading the view creates the bar, which is null until then.
    view();
    return m_bar;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    if (m_bar) {
        m_bar->setVisible(!hidden);
        layoutContent();
    }
}

void NavigationController::setInteractivePopGestureEnabled(bool enabled)
{
    m_swipeBack = enabled;
    updateSwipe();
}

void NavigationController::layoutContent()
{
    if (!m_content)
        return;
    QWidget *v = view();
    // With the bar hidden the content takes the full height; otherwise a view 568 high leaves it
    // 568 - 64 = 504, starting at 64.
    const int barH = m_barHidden ? 0 : NavigationBar::kHeight;
    m_bar->setGeometry(0, 0, v->width(), NavigationBar::kHeight);
    m_content->setGeometry(0, barH, v->width(), v->height() - barH);
    for (const auto &vc : m_stack) {
        // Views are left alone during a slide, because setting their geometry would fight the
        // animated position. isViewLoaded is asked before view(), so that a layout does not load
        // screens early.
        if (vc && vc->isViewLoaded() && vc->view()->parentWidget() == m_content && !isAnimating())
            vc->view()->setGeometry(m_content->rect());
    }
    updateSwipe();
}

void NavigationController::updateSwipe()
{
    if (!m_swipe)
        return;
    m_swipe->setGeometry(0, 0, EdgeSwipeArea::kWidth, m_content->height());
    m_swipe->setVisible(m_swipeBack && m_stack.size() >= 2);
    // A screen's view added to the content later lies above the strip and would take its touches,
    // so the strip is raised again on each update.
    m_swipe->raise();
}

void NavigationController::updateBar()
{
    if (m_bar)
        m_bar->showItem(topViewController() ? topViewController()->navigationItem() : nullptr);
}

// Shows the arriving view, switches the bar, then slides or finishes at once. Either way done runs
// last, when the arriving view has its final place and the leaving one is hidden.
void NavigationController::transition(ViewController *from, ViewController *to, bool forward,
                                      bool animated, std::function<void()> done)
{
    const QRect r = m_content->rect();
    QWidget *toView = to ? to->view() : nullptr;
    if (toView) {
        // Changing a widget's parent hides it, and a screen covered by an earlier push was hidden
        // too, so show has to follow.
        toView->setParent(m_content);
        toView->show();
    }
    updateBar();
    TouchBlock::screenChanged();
    const bool slides = animated && toView;
    // No touch is handed on while the screens slide: the bar already shows the items of the
    // screen arriving, and the next press would land on whatever passes under it.
    std::shared_ptr<TouchBlock> block = slides ? TouchBlock::hold() : nullptr;
    // Either screen may be deleted while the slide runs, so the closure holds guarded pointers and
    // checks them.
    auto finish = [this, from = QPointer<ViewController>(from), to = QPointer<ViewController>(to),
                   r, done, block] {
        if (block)
            block->release();
        // Emptied before done runs, so a push or pop made from an appearance call does not find
        // this transition still pending.
        m_finishTransition = nullptr;
        if (to && to->isViewLoaded())
            to->view()->setGeometry(r);
        if (from && from->isViewLoaded() && from != to)
            from->view()->hide();
        updateSwipe();
        done();
    };
    if (!slides) {
        finish();
        return;
    }
    // From here on isAnimating is true.
    m_finishTransition = finish;
    // The new screen slides over the old one, which gives way by a third of the width.
    QList<Animation::Step> steps{
        {toView, "pos", QPoint(0, 0), QPoint(forward ? r.width() : -r.width() / 3, 0)}};
    // Each step gives the end position before the start. With a content 320 wide, a push moves the
    // new view from 320 to 0 and the old one from 0 to -106; a pop moves the lower view from -106
    // to 0 and the leaving one from 0 to 320.
    if (from && from->isViewLoaded())
        steps.append({from->view(), "pos", QPoint(forward ? -r.width() / 3 : r.width(), 0), QPoint(0, 0)});
    // The screen that travels the full width lies on top: the new one on a push, the leaving one
    // on a pop.
    if (forward)
        toView->raise();
    else if (from && from->isViewLoaded())
        from->view()->raise();
    toView->resize(r.size());
    Animation::run(steps, 300, this, [this] { completeTransition(); });
}

// A transition left to finish on its own after a newer one would hide the screen that is
// on top by then and move it off the window.
void NavigationController::completeTransition()
{
    if (!m_finishTransition)
        return;
    // The slide is stopped before the closing call sets the final geometry, which further steps
    // would overwrite.
    Animation::stop(this);
    // The function is moved out before it is called: it empties m_finishTransition itself and
    // would otherwise destroy the closure it is running from.
    std::exchange(m_finishTransition, nullptr)();
}

void NavigationController::pushViewController(ViewController *vc, bool animated)
{
    if (!vc)
        return;
    // Ended before the top is read, since the closing appearance calls run the screens' own code,
    // which may change the stack.
    completeTransition();
    ViewController *from = topViewController();
    vc->setParent(this);
    vc->setParentViewController(this);
    m_stack.append(vc);
    if (!isViewLoaded())
        return;
    if (from)
        from->viewWillDisappear(animated);
    vc->view(); // loads with the stack already holding it
    vc->viewWillAppear(animated);
    transition(from, vc, true, animated, [from = QPointer<ViewController>(from),
                                          vc = QPointer<ViewController>(vc), animated] {
        if (from)
            from->viewDidDisappear(animated);
        if (vc)
            vc->viewDidAppear(animated);
    });
}

// Returns null when only the root is left. The returned screen is due for deletion, at once or
// when the slide ends, so callers must not keep the pointer.
ViewController *NavigationController::popViewControllerAnimated(bool animated)
{
    if (viewControllers().size() < 2)
        return nullptr;
    completeTransition();
    ViewController *top = topViewController();
    // Removed first, so that topViewController gives the screen below, both here and in updateBar.
    m_stack.removeAll(QPointer<ViewController>(top));
    ViewController *to = topViewController();
    if (!isViewLoaded()) {
        top->deleteLater();
        return top;
    }
    top->viewWillDisappear(animated);
    to->viewWillAppear(animated);
    transition(top, to, false, animated, [top = QPointer<ViewController>(top),
                                          to = QPointer<ViewController>(to), animated] {
        // The popped screen stays a child of the controller until its last appearance call is
        // made, and is released after that.
        if (top) {
            top->viewDidDisappear(animated);
            top->setParentViewController(nullptr);
            top->deleteLater();
        }
        if (to)
            to->viewDidAppear(animated);
    });
    return top;
}

void NavigationController::popToViewController(ViewController *target, bool animated)
{
    const auto stack = viewControllers();
    const int index = stack.indexOf(target);
    // A target that is not in the stack, or is already on top, changes nothing and leaves a
    // running slide alone.
    if (index < 0 || index == stack.size() - 1)
        return;
    completeTransition();
    // Screens between the target and the top go at once; the top leaves animated.
    for (int i = index + 1; i < stack.size() - 1; ++i) {
        // From A, B, C, D back to A, this loop drops B and C without appearance calls, and the pop
        // below then slides D away to uncover A.
        m_stack.removeAll(QPointer<ViewController>(stack[i]));
        stack[i]->setParentViewController(nullptr);
        stack[i]->deleteLater();
    }
    popViewControllerAnimated(animated);
}

void NavigationController::popToRootViewControllerAnimated(bool animated)
{
    const auto stack = viewControllers();
    if (!stack.isEmpty())
        popToViewController(stack.first(), animated);
}

// When the controller itself appears or goes, these four overrides pass the call to the top screen
// alone; the covered ones are not told.
void NavigationController::viewWillAppear(bool animated)
{
    if (ViewController *top = topViewController())
        top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    if (ViewController *top = topViewController())
        top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (ViewController *top = topViewController())
        top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    if (ViewController *top = topViewController())
        top->viewDidDisappear(animated);
}

} // namespace platform
