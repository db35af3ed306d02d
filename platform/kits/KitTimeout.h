#pragma once

namespace platform {

// How long a kit waits for its gateway's answer before it gives up on a request.
inline constexpr int kKitTimeoutMs = 10000;

} // namespace platform
