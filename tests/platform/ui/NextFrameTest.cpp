#include "support/HomeTest.h"
#include "support/Wait.h"

#include "platform/ui/NextFrame.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

using platform::NextFrame;
using testsupport::waitFor;

namespace {

class NextFrameTest : public testsupport::HomeTest {};

// A window that counts its paintings.
class Counted : public QWidget {
public:
    int painted = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++painted; }
};

// The work waits for the window's next frame, and runs once it is drawn, not before.
TEST_F(NextFrameTest, TheWorkRunsRightAfterTheNextFrameIsDrawn)
{
    Counted window;
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.painted > 0; }));
    QCoreApplication::processEvents();

    const int before = window.painted;
    int paintedWhenRun = -1;
    QElapsedTimer clock;
    clock.start();
    NextFrame::then(&window, [&] { paintedWhenRun = window.painted; }, 5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(paintedWhenRun, -1) << "ran with no frame drawn";

    window.update();
    ASSERT_TRUE(waitFor([&] { return paintedWhenRun != -1; }, 4000));
    EXPECT_EQ(paintedWhenRun, before + 1) << "ran before the frame was drawn";
    EXPECT_LT(clock.elapsed(), 4000) << "waited out its limit instead of the frame";
}

// With nothing drawn, the work runs after its limit; it runs once; and not at all once its
// context is gone.
TEST_F(NextFrameTest, WithoutAFrameTheWorkRunsAfterItsLimitOnceAndNotWithoutItsContext)
{
    QObject context;
    int runs = 0;
    QElapsedTimer clock;
    clock.start();
    NextFrame::then(&context, [&] { ++runs; }, 60);
    ASSERT_TRUE(waitFor([&] { return runs > 0; }, 2000));
    EXPECT_GE(clock.elapsed(), 55);
    Counted window;
    window.show();
    window.update();
    QTest::qWait(150);
    EXPECT_EQ(runs, 1);

    auto gone = std::make_unique<QObject>();
    int orphanRuns = 0;
    NextFrame::then(gone.get(), [&] { ++orphanRuns; }, 20);
    gone.reset();
    window.update();
    QTest::qWait(100);
    EXPECT_EQ(orphanRuns, 0);
}

} // namespace
