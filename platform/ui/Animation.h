#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariant>
#include <functional>

class QWidget;

namespace platform {

// Property animations whose length the scheduler decides (Scheduler::animationDuration), so
// that a test's scheduler makes them instant. With a length of 0 every property takes its
// end value and the completion runs before the call returns; otherwise the properties move
// together and the completion runs once, when all have arrived. A completion whose context
// is gone is skipped.
class Animation {
public:
    Animation() = delete;

    struct Step {
        QObject *target;
        QByteArray property;
        QVariant end;
        QVariant start = QVariant(); // unset: from the current value
    };

    // Runs the steps together for ms (as the scheduler scales it; 0 or less: at once).
    static void run(const QList<Step> &steps, int ms, QObject *context = nullptr,
                    std::function<void()> done = {});
    // Stops, where they are, the animations run with this context that are still moving:
    // a layout that changes its mind mid-way starts again from there instead of letting
    // two animations fight over the same property (their completions do not run).
    static void stop(QObject *context);
    // How many animations are moving now (for waiting until a screen is still, as a
    // screenshot must).
    static int running();
    // Moves a widget's top-left corner to `to`.
    static void move(QWidget *widget, QPoint to, int ms, std::function<void()> done = {});
};

} // namespace platform
