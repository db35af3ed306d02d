#include "support/Wait.h"

#include <QCoreApplication>
#include <QNetworkReply>

namespace testsupport {

bool waitFor(const std::function<bool()> &predicate, int ms)
{
    // A limit a test names is scaled as the default one is: it is what the test allows on an
    // ordinary build, and the sanitizer builds on a loaded machine need the same margin.
    const int limit = ms < 0 ? waitLimitMs() : scaledLimitMs(ms);
    return QTest::qWaitFor(predicate, limit);
}

bool waitForAnswers(int ms)
{
    return waitFor([] {
        for (QNetworkReply *r : QCoreApplication::instance()->findChildren<QNetworkReply *>())
            if (r->isRunning())
                return false;
        return true;
    }, ms);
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
