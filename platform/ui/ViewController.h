#pragma once

#include "platform/ui/NavigationItem.h"

#include <QIcon>
#include <QMargins>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform {

class NavigationController;
class TabBarController;
class DrawerController;

// The item a screen shows in a tab bar.
struct TabBarItem {
    QString title;
    QPixmap image;
    QPixmap selectedImage;
    QMargins imageInsets; // top, left, bottom, right as the phone gives them
};

// A screen: a QObject that owns its root view and loads it on first use. Containers
// (navigation, tab bar, drawer) own their child screens; a presented screen belongs to
// the screen that presented it until it is dismissed.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // Loads the view (loadView, then viewDidLoad) on first call.
    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    NavigationItem *navigationItem();
    TabBarItem &tabBarItem() { return m_tabBarItem; }

    ViewController *parentViewController() const { return m_parentVC; }
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;
    DrawerController *drawerController() const;

    // Shows a screen over this one (full window, sliding up); the completion runs once it
    // is on screen. This screen is told it disappears, and appears again on dismissal. While
    // another screen is presented the call is refused and the given screen released.
    void presentViewController(ViewController *vc, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the screen this one presented, or, when it presents none, this screen
    // (or the presented container holding it). The dismissed screen is released.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    // The screens this one contains (a container's stack, tabs or sides).
    virtual QList<ViewController *> childViewControllers() const { return {}; }
    // The last-presented screen anywhere under this one, or nothing.
    ViewController *deepestPresentedViewController() const;
    ViewController *presentingViewController() const { return m_presenting; }

    // The screen whose root view this is, or nothing.
    static ViewController *ownerOfView(const QWidget *view);

    // Appearance calls, sent by containers and presentations.
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    // Ends text editing anywhere in the view (the keyboard goes).
    void endEditing();

    // For containers: who contains this screen.
    void setParentViewController(ViewController *parent);

signals:
    void titleChanged(const QString &title);

protected:
    // Creates the root view; the default is a plain white view of the screen's size.
    virtual void loadView();
    virtual void viewDidLoad();
    void setView(QWidget *view);

private:
    QPointer<QWidget> m_view;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    TabBarItem m_tabBarItem;
    QPointer<ViewController> m_parentVC;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    bool m_loading = false;
};

// The nearest screen that owns the view (the view's own screen when it is a root view),
// walking up the containing views; nothing when the chain ends.
ViewController *viewController(const QWidget *view);

} // namespace platform
