#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace platform {

// Work that waits for a widget's first paint: it runs on the turn of the main loop after
// the paint (and the window's flush) has finished, so what the first frame does not need
// does not delay it. Header only and Qt Widgets alone, so that the start-up benchmark's
// empty window can use it without linking anything else.
class FirstPaint : public QObject {
public:
    // Runs `action` once after the widget's next paint; never if the widget goes first.
    static void then(QWidget *widget, std::function<void()> action)
    {
        if (widget)
            new FirstPaint(widget, std::move(action));
    }

    // Runs `action` once after the first frame of `window`, whatever screen it shows: on
    // the turn of the main loop after the first paint of any widget in it. For work that
    // only waits for the first frame, where the screen that shows first may be replaced
    // before it paints. Never if the window goes first.
    static void afterFirstFrame(QWidget *window, std::function<void()> action)
    {
        if (!window || !QCoreApplication::instance())
            return;
        auto *probe = new FirstPaint(window, std::move(action), WholeWindow{});
        QCoreApplication::instance()->installEventFilter(probe);
    }

    // Ends the process after the widget's first paint and prints on stdout how long that
    // took since the clock was started: "first paint 42.1 ms". For start-up measurements:
    // the application stops at its home menu's first paint, the start-up benchmark's empty
    // window at its own. The process ends there and then, without tearing anything down and
    // before any other work queued for after the paint, so that a whole-process timing of
    // either ends at its first paint.
    static void reportAndQuit(QWidget *widget, const QElapsedTimer &clock)
    {
        if (!widget)
            return;
        auto *probe = new FirstPaint(widget, [clock] {
            std::printf("first paint %.1f ms\n", double(clock.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            std::_Exit(0);
        });
        probe->m_immediate = true;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_wholeWindow) {
            if (event->type() == QEvent::Paint && m_action && watched->isWidgetType()
                && static_cast<QWidget *>(watched)->window() == parent()) {
                QCoreApplication::instance()->removeEventFilter(this);
                QTimer::singleShot(0, parent(), std::exchange(m_action, {}));
                deleteLater();
            }
            return false;
        }
        if (watched == parent() && event->type() == QEvent::Paint && m_action) {
            watched->removeEventFilter(this);
            if (m_immediate) {
                // After the paint and the flush, ahead of everything else already queued.
                QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
                return false;
            }
            QTimer::singleShot(0, watched, std::exchange(m_action, {}));
            deleteLater();
        }
        return false;
    }

protected:
    void customEvent(QEvent *) override
    {
        if (m_action)
            std::exchange(m_action, {})();
    }

private:
    FirstPaint(QWidget *widget, std::function<void()> action) : QObject(widget), m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

    struct WholeWindow {};
    FirstPaint(QWidget *window, std::function<void()> action, WholeWindow)
        : QObject(window), m_action(std::move(action)), m_wholeWindow(true)
    {
    }

    std::function<void()> m_action;
    bool m_immediate = false;
    bool m_wholeWindow = false; // any widget of the window (parent) counts
};

} // namespace platform
