/*
 * Moves object properties to their end values, at once or over time, and then runs a completion.
 * Each timed run becomes one parallel group, named so that stop() can find it among the children
 * of its context. A shared counter follows these groups from start to destruction.
 */
#include "platform/ui/Animation.h"

#include "platform/app/Scheduler.h"

#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace platform {

namespace {
int inFlight = 0; // main thread only, like every widget
const char kGroupName[] = "platform.Animation";
} // namespace

int Animation::running() { return inFlight; }

void Animation::run(const QList<Step> &steps, int ms, QObject *context, std::function<void()> done)
{
    const int length = ms > 0 ? Scheduler::instance().animationDuration(ms) : 0;
    // The guard alone can't tell a context that was never given from one that has been destroyed:
    // it is null in both cases. Only the second must suppress the completion.
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    auto finish = [guard, hasContext, done = std::move(done)] {
        if (done && (!hasContext || guard))
            done();
    };
    if (length <= 0) {
        for (const Step &step : steps) {
            if (step.target)
                step.target->setProperty(step.property.constData(), step.end);
        }
        finish();
        return;
    }
    // The group belongs to the first target, so it goes when the animated views go.
    QObject *owner = context ? context : (steps.isEmpty() ? nullptr : steps.first().target);
    auto *group = new QParallelAnimationGroup(owner);
    group->setObjectName(QLatin1String(kGroupName));
    for (const Step &step : steps) {
        if (!step.target)
            continue;
        auto *animation = new QPropertyAnimation(step.target, step.property);
        animation->setDuration(length);
        // Without a start value QPropertyAnimation begins at the property's current value, so a
        // run after stop() goes on from where the last one halted.
        if (step.start.isValid())
            animation->setStartValue(step.start);
        animation->setEndValue(step.end);
        group->addAnimation(animation);
    }
    QObject::connect(group, &QParallelAnimationGroup::finished, group, finish);
    ++inFlight;
    // Counting down on destruction covers every ending: arrival, stop() and the loss of the owner.
    // A group that has finished still counts until the event loop deletes it.
    QObject::connect(group, &QObject::destroyed, [] { --inFlight; });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void Animation::stop(QObject *context)
{
    if (!context)
        return;
    const auto groups = context->findChildren<QParallelAnimationGroup *>(QLatin1String(kGroupName),
                                                                         Qt::FindDirectChildrenOnly);
    for (QParallelAnimationGroup *group : groups)
        group->stop(); // deleted when stopped; "finished" is not sent
}

void Animation::move(QWidget *widget, QPoint to, int ms, std::function<void()> done)
{
    run({{widget, "pos", to}}, ms, widget, std::move(done));
}

} // namespace platform
