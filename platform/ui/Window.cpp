/*
 * Holds one root screen in a window of fixed size and turns the window's own state changes into
 * application states. A new root gets its appearing calls around the moment its view is shown, and
 * later resizes keep that view filling the window. The badge number reaches the title by signal,
 * after one direct call for the value it already has.
 */
#include "platform/ui/Window.h"

#include "platform/app/Application.h"
#include "platform/ui/ViewController.h"

#include <QEvent>

namespace platform {

Window::Window(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("window"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedSize(Application::sharedApplication().screenSize());
    connect(&Application::sharedApplication(), &Application::badgeNumberChanged, this,
            &Window::updateTitle);
    updateTitle(Application::sharedApplication().applicationIconBadgeNumber());
}

ViewController *Window::rootViewController() const { return m_root; }

void Window::setRootViewController(ViewController *vc)
{
    // Without this, setting the same screen again would schedule it for deletion and still keep it
    // as the root.
    if (m_root == vc)
        return;
    // Deleted from the event loop rather than here, so a screen may replace itself from its own
    // code.
    if (m_root)
        m_root->deleteLater();
    m_root = vc;
    if (!vc)
        return;
    vc->setParent(this);
    QWidget *v = vc->view();
    v->setParent(this);
    v->setGeometry(rect());
    vc->viewWillAppear(false);
    v->show();
    vc->viewDidAppear(false);
}

void Window::makeKeyAndVisible()
{
    show();
    raise();
    activateWindow();
}

ViewController *Window::topPresentedViewController() const
{
    if (!m_root)
        return nullptr;
    ViewController *presented = m_root->deepestPresentedViewController();
    return presented ? presented : m_root.data();
}

void Window::resizeEvent(QResizeEvent *)
{
    if (m_root && m_root->isViewLoaded())
        m_root->view()->setGeometry(rect());
}

void Window::changeEvent(QEvent *event)
{
    Application &app = Application::sharedApplication();
    if (event->type() == QEvent::WindowStateChange) {
        // Minimised is tested first, since such a window may still count as active. One restored
        // without being active changes nothing here; the ActivationChange that follows makes it
        // Active.
        if (windowState() & Qt::WindowMinimized)
            app.setApplicationState(Application::State::Background);
        else if (isActiveWindow())
            app.setApplicationState(Application::State::Active);
    } else if (event->type() == QEvent::ActivationChange) {
        // A minimised window stays in the background even if the platform keeps it active.
        if (windowState() & Qt::WindowMinimized)
            return QWidget::changeEvent(event);
        // Losing activation steps down from Active only, so Background is never turned into
        // Inactive here.
        if (isActiveWindow())
            app.setApplicationState(Application::State::Active);
        else if (!(windowState() & Qt::WindowMinimized)
                 && app.applicationState() == Application::State::Active)
            app.setApplicationState(Application::State::Inactive);
    }
    QWidget::changeEvent(event);
}

void Window::updateTitle(int badge)
{
    const QString name = QStringLiteral("禾木安澜");
    // A badge of 3 gives "禾木安澜 (3)"; zero or less gives the name alone.
    setWindowTitle(badge > 0 ? QStringLiteral("%1 (%2)").arg(name).arg(badge) : name);
}

} // namespace platform
