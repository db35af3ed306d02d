#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace platform { class ManualScheduler; }

namespace testsupport {

// Base fixture: each test gets its own empty application home and fresh shared
// instances; a manual scheduler can be switched on for tests that move time by hand.
class HomeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const;
    platform::ManualScheduler &useManualScheduler();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<platform::ManualScheduler> m_scheduler;
};

} // namespace testsupport
