#pragma once

#include <QString>

namespace platform {

class SpeexPlayer;

// What the voice player tells the delegate of a play, on the main thread.
class SpeexPlayerDelegate {
public:
    virtual ~SpeexPlayerDelegate() = default;
    // The clip has played to its end (or could not be played at all).
    virtual void playingFinished(SpeexPlayer *, const QString &path) = 0;
};

} // namespace platform
