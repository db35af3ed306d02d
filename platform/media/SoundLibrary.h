#pragma once

namespace platform {

// The sound library (Qt Multimedia and what it pulls in), opened at its first use through
// LateLibrary: the entry point `symbol`, or null when the library cannot be opened.
class SoundLibrary {
public:
    static void *resolve(const char *symbol);
};

} // namespace platform
