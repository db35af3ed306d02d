#pragma once

#include "support/DevServerFixture.h"

namespace testsupport {

// A devserver fixture whose servers are also the application's configured servers: every
// base-address role of the application points at the in-process devserver.
class AppServerFixture : public DevServerFixture {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace testsupport
