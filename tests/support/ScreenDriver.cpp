#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/app/Application.h"
#include "platform/ui/Animation.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchBlock.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <QElapsedTimer>

#include <algorithm>

namespace testsupport {

namespace {
// Sets the time the next test event carries (QTest adds one millisecond to the last one; it
// adds the double-click interval after a release, so that two taps never make a double
// click). By default the time the event is sent, kept after every time given before;
// msAfterLast >= 0 stamps it that long after the last event.
qint64 nextEventTime(int msAfterLast)
{
    static QElapsedTimer clock;
    static qint64 offset = 0;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    const qint64 last = QTest::lastMouseTimestamp;
    const qint64 at = msAfterLast >= 0 ? last + std::max(1, msAfterLast) : std::max(last + 1, now + offset);
    offset = at - now;
    return at;
}

void stampNextEvent(int msAfterLast = -1) { QTest::lastMouseTimestamp = int(nextEventTime(msAfterLast) - 1); }

// A person's next touch comes once the screens stand still: the platform drops a touch that
// begins while a screen slides in or out, so a test that taps right after a push, a
// presentation or a drawer's move waits as a person's eye does.
void awaitStillScreens()
{
    if (platform::TouchBlock::isBlocking() && !waitFor([] { return !platform::TouchBlock::isBlocking(); }))
        qWarning("a screen still slides: the touch that follows is dropped");
}
} // namespace

platform::Window *ScreenDriver::window() { return platform::Application::sharedApplication().window(); }

void ScreenDriver::show(platform::ViewController *root)
{
    platform::Window *w = window();
    w->setRootViewController(root);
    w->show();
    settle();
}

platform::ViewController *ScreenDriver::visibleScreenIn(platform::ViewController *vc)
{
    while (vc) {
        if (auto *nav = qobject_cast<platform::NavigationController *>(vc))
            vc = nav->topViewController();
        else if (auto *tab = qobject_cast<platform::TabBarController *>(vc))
            vc = tab->selectedViewController();
        else if (auto *drawer = qobject_cast<platform::DrawerController *>(vc))
            vc = drawer->centerViewController();
        else
            return vc;
    }
    return nullptr;
}

platform::ViewController *ScreenDriver::visibleScreen()
{
    // Read right after a tap, a screen being pushed is on top already but shows what it
    // loads on appearing only once its slide has ended: read it as a person's eyes would,
    // after the slide (at once on a quiet machine, later on a busy one).
    awaitStillScreens();
    return visibleScreenIn(window()->topPresentedViewController());
}

namespace {
QString textOf(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    return {};
}

void collect(QWidget *w, const QString &text, QList<QWidget *> &out)
{
    if (!w->isVisible())
        return;
    if (textOf(w) == text)
        out.append(w);
    for (QObject *child : w->children())
        if (auto *cw = qobject_cast<QWidget *>(child))
            collect(cw, text, out);
}
} // namespace

QList<QWidget *> ScreenDriver::findByText(const QString &text, QWidget *root)
{
    QList<QWidget *> out;
    collect(root ? root : window(), text, out);
    return out;
}

QWidget *ScreenDriver::findOne(const QString &text, QWidget *root)
{
    const auto all = findByText(text, root);
    return all.isEmpty() ? nullptr : all.first();
}

QWidget *ScreenDriver::findByName(const QString &objectName, QWidget *root)
{
    root = root ? root : window();
    const auto all = root->findChildren<QWidget *>(objectName);
    for (QWidget *w : all)
        if (w->isVisible())
            return w;
    return nullptr;
}

bool ScreenDriver::isShowing(const QString &text, QWidget *root) { return findOne(text, root) != nullptr; }

void ScreenDriver::tap(QWidget *widget, AfterTap after)
{
    if (!widget)
        return;
    awaitStillScreens();
    // A finger hits whatever is on top at that point, as a person's tap would.
    QWidget *top = widget->window();
    const QPoint inTop = widget->mapTo(top, widget->rect().center());
    QWidget *target = top->childAt(inTop);
    if (!target)
        target = widget;
    stampNextEvent();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, inTop));
    if (after == AfterTap::Settle)
        settle();
}

bool ScreenDriver::tapText(const QString &text, QWidget *root)
{
    QWidget *w = findOne(text, root);
    if (!w)
        return false;
    tap(w);
    return true;
}

void ScreenDriver::tapRow(platform::TableView *table, platform::IndexPath ip, AfterTap after)
{
    awaitStillScreens();
    table->scrollToRowAtIndexPath(ip);
    settle();
    const QRect r = table->rectForRowAtIndexPath(ip);
    const QPoint inTable = table->contentView()->mapTo(table, r.center());
    QWidget *target = table->childAt(inTable);
    if (!target)
        target = table;
    stampNextEvent();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(table, inTable));
    if (after == AfterTap::Settle)
        settle();
}

void ScreenDriver::drag(QWidget *widget, QPoint from, QPoint to)
{
    awaitStillScreens();
    stampNextEvent();
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        QMouseEvent move(QEvent::MouseMove, p, widget->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        stampNextEvent();
        move.setTimestamp(quint64(++QTest::lastMouseTimestamp));
        QApplication::sendEvent(widget, &move);
    }
    stampNextEvent();
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    settle();
}

namespace {
QWindow *handleOf(QWidget *widget)
{
    QWidget *top = widget->window();
    if (!top->windowHandle())
        top->winId();
    return top->windowHandle();
}

QPoint inWindow(QWidget *widget, QPoint pos)
{
    if (pos.isNull())
        pos = widget->rect().center();
    return widget->mapTo(widget->window(), pos);
}
} // namespace

void ScreenDriver::activateWindow()
{
    QWidget *w = window();
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w, 2000))
        qWarning("the window did not become active");
    settle();
}

void ScreenDriver::pressAt(QWidget *widget, QPoint pos)
{
    awaitStillScreens();
    stampNextEvent();
    QTest::mousePress(handleOf(widget), Qt::LeftButton, {}, inWindow(widget, pos));
    settle();
}

void ScreenDriver::moveTo(QWidget *widget, QPoint pos)
{
    stampNextEvent();
    QTest::mouseMove(handleOf(widget), inWindow(widget, pos));
    settle();
}

void ScreenDriver::moveTo(QWidget *widget, QPoint pos, int msAfterLastEvent)
{
    stampNextEvent(msAfterLastEvent);
    QTest::mouseMove(handleOf(widget), inWindow(widget, pos));
    settle();
}

void ScreenDriver::releaseAt(QWidget *widget, QPoint pos)
{
    stampNextEvent();
    QTest::mouseRelease(handleOf(widget), Qt::LeftButton, {}, inWindow(widget, pos));
    settle();
}

void ScreenDriver::click(QWidget *widget, QPoint pos)
{
    awaitStillScreens();
    if (pos.isNull())
        pos = widget->rect().center();
    // Mapped once: the press may move the widget (a keyboard going away), as under a finger.
    QWindow *handle = handleOf(widget);
    const QPoint at = inWindow(widget, pos);
    stampNextEvent();
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    settle();
    stampNextEvent();
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    settle();
}

void ScreenDriver::doubleClick(QWidget *widget, QPoint pos)
{
    awaitStillScreens();
    stampNextEvent();
    QTest::mouseDClick(handleOf(widget), Qt::LeftButton, {}, inWindow(widget, pos));
    settle();
}

namespace {
// Stamps the next event within the double-click interval of the last release: QTest adds the
// interval after a release so that two clicks never pair by accident.
void stampPaired() { QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval; }
} // namespace

void ScreenDriver::clickAgain(QWidget *widget, QPoint pos)
{
    QWindow *handle = handleOf(widget);
    const QPoint at = inWindow(widget, pos);
    stampPaired();
    QTest::mouseClick(handle, Qt::LeftButton, {}, at);
    settle();
}

void ScreenDriver::pressAgain(QWidget *widget, QPoint pos)
{
    stampPaired();
    QTest::mousePress(handleOf(widget), Qt::LeftButton, {}, inWindow(widget, pos));
    settle();
}

bool ScreenDriver::waitForStillScreens()
{
    const bool still = waitFor([] { return !platform::TouchBlock::isBlocking() && platform::Animation::running() == 0; });
    settle();
    return still;
}

void ScreenDriver::swipe(QWidget *widget, QPoint from, QPoint to)
{
    awaitStillScreens();
    QWindow *handle = handleOf(widget);
    const QPoint a = inWindow(widget, from);
    const QPoint b = inWindow(widget, to);
    stampNextEvent();
    QTest::mousePress(handle, Qt::LeftButton, {}, a);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        stampNextEvent();
        QTest::mouseMove(handle, a + (b - a) * i / steps);
    }
    stampNextEvent();
    QTest::mouseRelease(handle, Qt::LeftButton, {}, b);
    settle();
}

void ScreenDriver::wheelAt(QWidget *widget, QPoint pos, int angleDeltaY) { wheelAt(widget, pos, angleDeltaY, -1); }

void ScreenDriver::wheelAt(QWidget *widget, QPoint pos, int angleDeltaY, int msAfterLastEvent)
{
    wheelAt(widget, pos, QPoint(0, angleDeltaY), msAfterLastEvent);
}

void ScreenDriver::wheelAt(QWidget *widget, QPoint pos, QPoint angleDelta, int msAfterLastEvent)
{
    // Stamped on the same clock as the mouse's events (QTest counts on from the last one).
    const qint64 at = nextEventTime(msAfterLastEvent);
    QTest::lastMouseTimestamp = int(at);
    QWidget *top = widget->window();
    const QPoint inTop = inWindow(widget, pos);
    QWidget *target = top->childAt(inTop);
    // Qt hands a wheel the window received to the widget under the pointer and on up its
    // parents while each ignores it; it does so only for a spontaneous event, which a test
    // cannot make, so the driver walks the parents the same way.
    for (QWidget *w = target ? target : top; w; w = w->parentWidget()) {
        const QPoint local = w->mapFrom(top, inTop);
        QWheelEvent wheel(QPointF(local), QPointF(w->mapToGlobal(local)), QPoint(), angleDelta,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setTimestamp(quint64(at));
        QApplication::sendEvent(w, &wheel);
        if (wheel.isAccepted())
            break;
    }
    settle();
}

void ScreenDriver::wheelThroughWindow(QWidget *widget, QPoint pos, int angleDeltaY)
{
    const qint64 at = nextEventTime(-1);
    QTest::lastMouseTimestamp = int(at);
    QWidget *top = widget->window();
    const QPoint inTop = inWindow(widget, pos);
    // As the window does with a turn from the windowing system: to the widget under the
    // pointer, marked as the system's, so that Qt passes it on up while each ignores it.
    QWidget *target = top->childAt(inTop);
    if (!target)
        target = top;
    const QPoint local = target->mapFrom(top, inTop);
    QWheelEvent wheel(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, angleDeltaY),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.setTimestamp(quint64(at));
    // Handed to the application's notify as QTest hands it a widget's keys: sendEvent would
    // mark it as the program's own again.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
    settle();
}

void ScreenDriver::typeKeys(const QString &text)
{
    QWindow *handle = handleOf(window());
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(handle, c.toLatin1());
        } else {
            // A character no key makes (Chinese): delivered to the focus as an input method's text.
            QObject *focus = QGuiApplication::focusObject();
            if (!focus)
                continue;
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focus, &press);
            QApplication::sendEvent(focus, &release);
        }
    }
    settle();
}

void ScreenDriver::pressKey(Qt::Key key)
{
    QTest::keyClick(handleOf(window()), key);
    settle();
}

QList<platform::ProgressHUD *> ScreenDriver::overlays(QWidget *root)
{
    QList<platform::ProgressHUD *> out;
    for (platform::ProgressHUD *hud : (root ? root : window())->findChildren<platform::ProgressHUD *>())
        if (hud->isVisible())
            out.append(hud);
    return out;
}

QStringList ScreenDriver::overlayTexts(QWidget *root)
{
    QStringList out;
    for (platform::ProgressHUD *hud : overlays(root))
        out.append(hud->labelText());
    return out;
}

void ScreenDriver::settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace testsupport
