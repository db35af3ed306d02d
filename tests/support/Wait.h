#pragma once

#include "support/WaitScale.h"

#include <QDeadlineTimer>
#include <QTest>
#include <functional>

namespace testsupport {

// Runs the event loop until the predicate holds or the limit passes; answers the predicate.
// A limit given is multiplied by ANLAN_TEST_WAIT_SCALE too (up to 90 s): it bounds a wait for
// an event, never a check that something did not happen (settle() is for those).
bool waitFor(const std::function<bool()> &predicate, int ms = -1);

// Waits until every network request of the application has had its answer handled (settle
// afterwards for what the answers posted): a screen that asks several things at once and hides its
// overlay with the first answer is read once the last one has come. A limit given is scaled as
// waitFor scales it.
bool waitForAnswers(int ms = -1);

// Runs pending events for a short while (for checking that something does NOT happen).
void settle(int ms = 100);

} // namespace testsupport
