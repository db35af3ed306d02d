#pragma once

#include <QUrl>

class QObject;

namespace platform {

// The audio output that short sounds go to, as SystemSound drives it. Qt Multimedia and what
// it pulls in (the sound server's client, its codecs) live in a library of their own that is
// opened at the first sound (SoundOutput::shared), so the application neither links nor
// loads them at start-up. Main thread.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Whether an audio output device exists now.
    virtual bool hasDevice() const = 0;
    // Starts the WAV sound at `source` (a file or qrc URL) and returns at once. One player is
    // kept per source for later plays; a source that cannot be played is logged and dropped.
    virtual void play(const QUrl &source) = 0;
    // Starts a media file (MP3, WAV ...) at once and answers the object playing it, owned by
    // `owner`; deleting it ends the playback. Only call this when hasDevice() holds.
    virtual QObject *playMedia(const QUrl &source, QObject *owner) = 0;

    // A new output from the sound library, opening it the first time; null (logged once)
    // when the library cannot be opened.
    static SoundOutput *make();
};

// The library's one entry point.
using MakeSoundOutput = SoundOutput *(*)();
inline constexpr char kMakeSoundOutputSymbol[] = "anlan_make_sound_output";

} // namespace platform
