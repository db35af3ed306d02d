/*
 * Builds a screen's view on first use, ties the view to its screen through a dynamic property, and
 * runs presentation and dismissal. Presenting makes the new screen a QObject child, puts its view
 * in this one's window and slides it up; dismissing slides it down and deletes the screen later.
 * Both send the "will" calls before the slide and the "did" calls from a completion that first
 * releases the touch block. Container lookups follow m_parentVC, a link kept apart from the
 * QObject parent.
 */
#include "platform/ui/ViewController.h"

#include "platform/app/Application.h"
#include "platform/ui/Animation.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TouchBlock.h"

#include <QApplication>

namespace platform {

namespace {
const char *kOwnerProperty = "anlanViewController";
}

ViewController::ViewController(QObject *parent) : QObject(parent)
{
    // Which press made the last change of screen is known from the first screen on.
    TouchBlock::watch();
}

ViewController::~ViewController()
{
    // Its view was put under the window, which need not be m_view, so the presented screen is
    // deleted here and takes its view along.
    if (m_presented)
        delete m_presented.data();
    // Null when a parent widget has already deleted the view, and then nothing is deleted twice.
    delete m_view.data();
}

QWidget *ViewController::view()
{
    // m_loading keeps a loadView or viewDidLoad that calls view() from starting a second load.
    // Inside loadView such a call returns null until setView has run.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // An override of loadView may set no view; viewDidLoad can still count on one.
        if (!m_view)
            setView(new QWidget);
        viewDidLoad();
        m_loading = false;
    }
    return m_view;
}

void ViewController::setView(QWidget *view)
{
    m_view = view;
    // Stored as QObject *, the type ownerOfView asks for: a QVariant holding another pointer type
    // might not convert back.
    if (view)
        view->setProperty(kOwnerProperty, QVariant::fromValue<QObject *>(this));
}

void ViewController::loadView()
{
    auto *v = new QWidget;
    v->setAutoFillBackground(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, Qt::white);
    v->setPalette(pal);
    v->resize(Application::sharedApplication().screenSize());
    setView(v);
}

void ViewController::viewDidLoad() {}
void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    navigationItem()->setTitle(title);
    emit titleChanged(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

void ViewController::setParentViewController(ViewController *parent) { m_parentVC = parent; }

NavigationController *ViewController::navigationController() const
{
    // The walk starts at the parent, so a navigation controller asking for its own gets the one
    // around it, not itself.
    for (ViewController *p = m_parentVC; p; p = p->parentViewController()) {
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    }
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *p = m_parentVC; p; p = p->parentViewController()) {
        if (auto *tab = qobject_cast<TabBarController *>(p))
            return tab;
    }
    return nullptr;
}

DrawerController *ViewController::drawerController() const
{
    for (ViewController *p = m_parentVC; p; p = p->parentViewController()) {
        if (auto *d = qobject_cast<DrawerController *>(p))
            return d;
    }
    return nullptr;
}

void ViewController::presentViewController(ViewController *vc, bool animated,
                                           std::function<void()> completion)
{
    if (!vc)
        return;
    if (m_presented) {
        // Refused while another screen is presented: the refused screen is ours to release.
        vc->deleteLater();
        // The completion does not run for a refused screen.
        return;
    }
    m_presented = vc;
    vc->setParent(this);
    vc->m_presenting = this;
    // The top-level widget hosts the new view, so it also covers any container around this screen.
    QWidget *host = view()->window();
    QWidget *v = vc->view();
    v->setParent(host);
    const QRect full(QPoint(0, 0), host->size());
    // The presented screen covers this one, as a full-screen presentation does.
    viewWillDisappear(animated);
    vc->viewWillAppear(animated);
    v->show();
    v->raise();
    // No touch is handed on while the screen rises, as during a push.
    TouchBlock::screenChanged();
    // Either screen may be deleted during the slide, so both are held by QPointer and checked one
    // by one.
    auto done = [self = QPointer<ViewController>(this), vc = QPointer<ViewController>(vc), animated, completion,
                 block = animated ? TouchBlock::hold() : nullptr] {
        if (block)
            block->release();
        if (self)
            self->viewDidDisappear(animated);
        if (vc)
            vc->viewDidAppear(animated);
        if (completion)
            completion();
    };
    // It rises from below the window.
    v->setGeometry(full.translated(0, full.height()));
    Animation::move(v, QPoint(0, 0), animated ? 300 : 0, done);
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    ViewController *target = m_presented;
    if (!target) {
        // A presented screen, or a screen inside a presented container, dismisses itself.
        for (ViewController *p = this; p; p = p->parentViewController()) {
            // For a screen inside a presented navigation controller, m_presenting is set on the
            // controller, not on the screen: the walk goes up to it and lets its presenter dismiss
            // it.
            if (p->m_presenting) {
                p->m_presenting->dismissViewControllerAnimated(animated, std::move(completion));
                return;
            }
        }
        // With nothing presented along the chain the call ends here, and the completion does not
        // run.
        return;
    }
    QPointer<ViewController> guard(target);
    target->viewWillDisappear(animated);
    // This screen shows again as the presented one goes.
    viewWillAppear(animated);
    TouchBlock::screenChanged();
    auto finish = [this, guard, animated, completion, block = animated ? TouchBlock::hold() : nullptr] {
        if (block)
            block->release();
        viewDidAppear(animated);
        if (guard) {
            guard->viewDidDisappear(animated);
            // deleteLater leaves the view standing until the event loop gets to it, so it is
            // hidden now.
            if (guard->m_view)
                guard->m_view->hide();
            guard->m_presenting = nullptr;
            guard->deleteLater();
        }
        // Cleared only once the slide has ended: a new presentation is refused until here, and
        // accepted from the completion.
        m_presented = nullptr;
        if (completion)
            completion();
    };
    // Reads m_view, since view() would load a missing view only to dismiss it.
    QWidget *v = target->m_view;
    if (!v) {
        finish();
        return;
    }
    // The view moves down by its own height: one 800 high ends at y 800.
    Animation::run({{v, "pos", QPoint(0, v->height())}}, animated ? 300 : 0, this, finish);
}

ViewController *ViewController::deepestPresentedViewController() const
{
    // Presented screens come before contained ones. If A presents B and B presents C, A asks B, B
    // asks C, C has nothing deeper, and the answer is C.
    if (m_presented) {
        ViewController *deeper = m_presented->deepestPresentedViewController();
        return deeper ? deeper : m_presented.data();
    }
    for (ViewController *child : childViewControllers())
        if (ViewController *found = child->deepestPresentedViewController())
            return found;
    return nullptr;
}

ViewController *ViewController::ownerOfView(const QWidget *view)
{
    if (!view)
        return nullptr;
    // A view without the property gives a null pointer, which qobject_cast passes on as null.
    return qobject_cast<ViewController *>(view->property(kOwnerProperty).value<QObject *>());
}

void ViewController::endEditing()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && m_view && m_view->isAncestorOf(focus))
        focus->clearFocus();
}

ViewController *viewController(const QWidget *view)
{
    for (const QWidget *w = view; w; w = w->parentWidget()) {
        if (ViewController *vc = ViewController::ownerOfView(w))
            return vc;
    }
    return nullptr;
}

} // namespace platform
