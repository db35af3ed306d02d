#include "platform/ui/Keyboard.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/SharedInstance.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRect>
#include <QTextEdit>

namespace platform {

namespace {
// Whether the keyboard is up, and whether the device has one on its screen; made at the
// first show (or the first answer set), gone with the shared instances.
struct Visibility {
    bool visible = false;
    bool onScreen = false; // the desktop's answer
};
SharedInstance<Visibility> &visibility()
{
    static SharedInstance<Visibility> instance;
    return instance;
}
QSize g_screen(320, 568);

bool isTextInput(const QWidget *w)
{
    if (!w)
        return false;
    if (auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return false;
}

QVariantMap info(bool showing)
{
    const QSize screen = g_screen;
    const int height = Keyboard::height();
    const QRect frame(0, showing ? screen.height() - height : screen.height(), screen.width(), height);
    return {{Keyboard::frameEndKey(), frame}, {Keyboard::durationKey(), 0.25}};
}
} // namespace

void Keyboard::install(QSize screenSize)
{
    g_screen = screenSize;
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        const bool text = isTextInput(now);
        if (text && !isVisible())
            postShow();
        else if (!text && isVisible())
            postHide();
    });
}

bool Keyboard::isOnScreen()
{
    const Visibility *v = visibility().peek();
    return v && v->onScreen;
}

void Keyboard::setOnScreen(bool onScreen) { visibility().get().onScreen = onScreen; }

int Keyboard::height() { return isOnScreen() ? kHeight : 0; }

bool Keyboard::isVisible()
{
    const Visibility *v = visibility().peek();
    return v && v->visible;
}

void Keyboard::postShow()
{
    visibility().get().visible = true;
    auto &nc = NotificationCenter::defaultCenter();
    const QVariantMap i = info(true);
    nc.postNotificationName(willChangeFrameNotification(), {}, i);
    nc.postNotificationName(willShowNotification(), {}, i);
    nc.postNotificationName(didShowNotification(), {}, i);
}

void Keyboard::postHide()
{
    if (Visibility *v = visibility().peek())
        v->visible = false;
    // With no centre there is nobody to tell: the window losing its focus as it goes, while
    // the shared instances are reset, hides the keyboard after the centre has gone.
    NotificationCenter *nc = NotificationCenter::defaultCenterIfMade();
    if (!nc)
        return;
    const QVariantMap i = info(false);
    nc->postNotificationName(willChangeFrameNotification(), {}, i);
    nc->postNotificationName(willHideNotification(), {}, i);
    nc->postNotificationName(didHideNotification(), {}, i);
}

} // namespace platform
