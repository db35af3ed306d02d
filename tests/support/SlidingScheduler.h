#pragma once

#include "platform/app/Scheduler.h"

namespace testsupport {

// A manual scheduler whose animations take their real length, so that tiles are still
// sliding while the finger goes on moving, as under a person's drag.
class SlidingScheduler : public platform::ManualScheduler {
public:
    int animationDuration(int ms) const override { return ms; }
};

} // namespace testsupport
