#pragma once

namespace platform {

// The sound library (Qt Multimedia and what it pulls in), opened at its first use through
// LateLibrary: the entry point `symbol`, or null when the library cannot be opened.
class SoundLibrary {
public:
    static void *resolve(const char *symbol);
    // Qt Multimedia's ffmpeg backend, unless QT_MEDIA_BACKEND names another: the player reads
    // a file that is still being downloaded through its own device, which the system's
    // GStreamer backend does not take (it breaks on it). Called before Qt Multimedia is first
    // used, by every library that uses it.
    static void chooseMediaBackend();
};

} // namespace platform
