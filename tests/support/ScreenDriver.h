#pragma once

#include "platform/ui/IndexPath.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace platform {
class ViewController;
class Window;
class TableView;
class ProgressHUD;
}

namespace testsupport {

// Drives screens the way a person would and reads what they show: find widgets by text or
// object name, tap them, choose table rows, swipe, and read the screen on top, overlays and
// toasts. Every touch (tap, row, click, press, drag, swipe) first waits until no screen
// slides in or out, as a person's next tap does: the platform drops a touch that begins
// during a slide.
class ScreenDriver {
public:
    static platform::Window *window();
    // Makes the screen the window's root and shows the window.
    static void show(platform::ViewController *root);

    // What a person sees: the top of the navigation stack (or selected tab, or drawer
    // centre) of the screen presented last, or of the window's root when none is; read once
    // no screen slides in or out.
    static platform::ViewController *visibleScreen();
    // The same walk starting from a given screen.
    static platform::ViewController *visibleScreenIn(platform::ViewController *vc);

    // Visible widgets under root (the window when null) showing exactly this text
    // (labels, buttons), in depth-first order.
    static QList<QWidget *> findByText(const QString &text, QWidget *root = nullptr);
    static QWidget *findOne(const QString &text, QWidget *root = nullptr);
    static QWidget *findByName(const QString &objectName, QWidget *root = nullptr);
    static bool isShowing(const QString &text, QWidget *root = nullptr);

    // A mouse press and release at the widget's centre, delivered to whatever is on top
    // there (an overlay covering the widget takes the tap).
    // Without settling afterwards, what the tap showed at once (an overlay the reply then
    // takes away) can still be seen before any reply is handled.
    enum class AfterTap { Settle, DoNotSettle };
    static void tap(QWidget *widget, AfterTap after = AfterTap::Settle);
    static bool tapText(const QString &text, QWidget *root = nullptr);
    // Scrolls the row into view and taps it.
    static void tapRow(platform::TableView *table, platform::IndexPath ip,
                       AfterTap after = AfterTap::Settle);
    // A drag across the widget from one point to another (widget coordinates).
    static void drag(QWidget *widget, QPoint from, QPoint to);

    // Real input through the window, as a person's mouse and keyboard: the window routes
    // each event to the widget under the pointer (or holding the grab, or the focus), so
    // focus changes, event routing and scrolling run as they do for a person. Positions are
    // in the widget's coordinates; a null position means the widget's centre.
    // Each event carries the time it is sent at, as a person's would (a pause between two
    // moves makes a slow drag); moveTo with msAfterLastEvent stamps the move that long after
    // the event before instead, whatever the machine's load: a flick stays a flick.
    static void activateWindow();
    static void pressAt(QWidget *widget, QPoint pos = {});
    static void moveTo(QWidget *widget, QPoint pos);
    static void moveTo(QWidget *widget, QPoint pos, int msAfterLastEvent);
    static void releaseAt(QWidget *widget, QPoint pos = {});
    static void click(QWidget *widget, QPoint pos = {});
    // A person's second click or press at the widget that follows the last release quickly
    // enough to pair with it as a double-click, sent at once: a screen may still slide.
    static void doubleClick(QWidget *widget, QPoint pos = {});
    static void clickAgain(QWidget *widget, QPoint pos = {});
    static void pressAgain(QWidget *widget, QPoint pos = {});
    // Waits until no screen slides in or out (and the screens a slide released are gone);
    // false when the wait limit passed first.
    static bool waitForStillScreens();
    // Press at from, move in steps to to, release there.
    static void swipe(QWidget *widget, QPoint from, QPoint to);
    // One wheel turn over the widget: angle in eighths of a degree (120 a notch; negative
    // turns towards the person, scrolling the content up).
    // Each turn carries its time as the mouse's events do; msAfterLastEvent stamps it that
    // long after the event before (a spin's turns come close together, a new spin after a
    // rest).
    static void wheelAt(QWidget *widget, QPoint pos, int angleDeltaY);
    static void wheelAt(QWidget *widget, QPoint pos, int angleDeltaY, int msAfterLastEvent);
    // A turn of a wheel that turns either way (a tilting wheel, a touchpad): x sideways.
    static void wheelAt(QWidget *widget, QPoint pos, QPoint angleDelta, int msAfterLastEvent = -1);
    // One wheel turn (as wheelAt) sent to the window as the windowing system sends a mouse's:
    // the window gives it to the widget under the pointer, and Qt on up its parents while each
    // ignores it, so a widget that takes every turn (a web page) keeps it from the views
    // around it as it does for a person.
    static void wheelThroughWindow(QWidget *widget, QPoint pos, int angleDeltaY);
    // Keys to whatever holds the focus, as typed (text may be Chinese).
    static void typeKeys(const QString &text);
    static void pressKey(Qt::Key key);

    // Overlays on the view (the window when null) and below it.
    static QList<platform::ProgressHUD *> overlays(QWidget *root = nullptr);
    static QStringList overlayTexts(QWidget *root = nullptr);

    // Lets posted events and deferred deletions run.
    static void settle();
};

} // namespace testsupport
