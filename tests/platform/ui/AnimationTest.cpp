/*
 * Checks when Animation applies its steps and runs its completion. With the manual scheduler or a
 * length of zero, both happen before the call returns; with a real length, they need the event
 * loop. A completion is tied to a context object and is dropped if that object dies first.
 */
#include "support/HomeTest.h"
#include "support/Wait.h"

#include "platform/ui/Animation.h"

#include <QWidget>
#include <memory>

using platform::Animation;
using testsupport::waitFor;

namespace {

class AnimationTest : public testsupport::HomeTest {};

TEST_F(AnimationTest, AManualSchedulerMakesEveryStepArriveBeforeTheCallReturns)
{
    useManualScheduler();
    QWidget a, b;
    a.setGeometry(0, 0, 10, 10);
    b.setGeometry(0, 0, 10, 10);
    int done = 0;
    // Each widget ends at the third entry of its step: b finishes at (1, 2, 30, 40), not at the
    // fourth entry's rectangle.
    Animation::run({{&a, "pos", QPoint(5, 7)}, {&b, "geometry", QRect(1, 2, 30, 40), QRect(9, 9, 9, 9)}}, 300, &a,
                   [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(a.pos(), QPoint(5, 7));
    EXPECT_EQ(b.geometry(), QRect(1, 2, 30, 40));
}

TEST_F(AnimationTest, ALengthOfZeroIsInstantUnderTheRealSchedulerToo)
{
    QWidget w;
    int done = 0;
    Animation::move(&w, QPoint(12, 34), 0, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(w.pos(), QPoint(12, 34));
}

TEST_F(AnimationTest, AnimatedStepsArriveTogetherAndTheCompletionRunsOnce)
{
    QWidget a, b;
    a.move(0, 0);
    b.move(100, 0);
    int done = 0;
    QPoint aAtDone, bAtDone;
    Animation::run({{&a, "pos", QPoint(0, 50)}, {&b, "pos", QPoint(100, 80)}}, 60, &a, [&] {
        ++done;
        aAtDone = a.pos();
        bAtDone = b.pos();
    });
    EXPECT_EQ(done, 0) << "an animation with a real length is not over at once";
    ASSERT_TRUE(waitFor([&] { return done > 0; }));
    // Keeps events running well past the 60 ms length, so a second completion would show up in the
    // count.
    testsupport::settle(100);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(aAtDone, QPoint(0, 50));
    EXPECT_EQ(bAtDone, QPoint(100, 80));
}

TEST_F(AnimationTest, ACompletionWhoseContextIsGoneIsSkipped)
{
    QWidget target;
    auto context = std::make_unique<QObject>();
    bool called = false;
    Animation::run({{&target, "pos", QPoint(0, 40)}}, 60, context.get(), [&] { called = true; });
    // The target stays alive, so only the loss of the context can stop the completion.
    context.reset();
    testsupport::settle(300);
    EXPECT_FALSE(called);
}

} // namespace
