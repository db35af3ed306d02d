#include "support/WaitScale.h"

#include <QtGlobal>

namespace testsupport {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kBuildWaitScale = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kBuildWaitScale = 3;
#else
constexpr int kBuildWaitScale = 1;
#endif
#else
constexpr int kBuildWaitScale = 1;
#endif

// A sanitizer build runs two to five times slower, and CI runs it on two cores that may be
// busy: a launch's chat login there went past 10 s. Its waits for events get
// the margin without anyone having to remember the variable; a wait that ends at its event
// costs nothing more.
int waitScale()
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("ANLAN_TEST_WAIT_SCALE", &ok);
    return ok && scale > 0 ? scale : kBuildWaitScale;
}

// A wait that fails must still report before the test's own time-out (120 s) kills it unheard.
constexpr int kLongestScaledWaitMs = 90000;

} // namespace

int waitLimitMs() { return 10000 * waitScale(); }

int scaledLimitMs(int ms) { return qMax(ms, qMin(ms * waitScale(), kLongestScaledWaitMs)); }

} // namespace testsupport
