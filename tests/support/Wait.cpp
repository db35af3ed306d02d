#include "support/Wait.h"

#include <QCoreApplication>

namespace testsupport {

int waitLimitMs()
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("ANLAN_TEST_WAIT_SCALE", &ok);
    return 10000 * (ok && scale > 0 ? scale : 1);
}

bool waitFor(const std::function<bool()> &predicate, int ms)
{
    return QTest::qWaitFor(predicate, ms < 0 ? waitLimitMs() : ms);
}

void settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(5);
    }
}

} // namespace testsupport
