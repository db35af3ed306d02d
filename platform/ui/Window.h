#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

class ViewController;

// The application's one window, phone-sized. Its root screen fills it. Activating,
// minimising and restoring it drive the application's life cycle; the badge number shows
// in its title.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);

    ViewController *rootViewController() const;
    // Takes the screen (the window owns it from now on) and shows its view.
    void setRootViewController(ViewController *vc);
    void makeKeyAndVisible();

    // The screen presented last anywhere in the window, or the root when none is.
    ViewController *topPresentedViewController() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateTitle(int badge);
    QPointer<ViewController> m_root;
};

} // namespace platform
