/*
 * Gives each test a temporary application home and removes it afterwards, with the shared
 * instances reset at both ends so that none of them carries over from one home to the next.
 */
#include "support/HomeTest.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstances.h"

#include <QCoreApplication>

namespace testsupport {

void HomeTest::SetUp()
{
    platform::SharedInstances::resetAll();
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    platform::ApplicationHome::setPath(m_dir->path());
    platform::ApplicationHome::ensureLayout();
}

void HomeTest::TearDown()
{
    // Runs events already posted while the home and instances they may use still exist.
    QCoreApplication::processEvents();
    platform::SharedInstances::resetAll();
    m_scheduler.reset();
    platform::ApplicationHome::setPath(QString());
    m_dir.reset();
}

QString HomeTest::home() const { return m_dir->path(); }

platform::ManualScheduler &HomeTest::useManualScheduler()
{
    m_scheduler = std::make_shared<platform::ManualScheduler>();
    platform::Scheduler::setInstance(m_scheduler);
    return *m_scheduler;
}

} // namespace testsupport
