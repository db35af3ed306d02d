#pragma once

#include <QString>
#include <memory>

namespace platform {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    // The file played to its end (successfully) or playback broke off (not).
    virtual void audioPlayerDidFinishPlaying(AudioPlayer *player, bool successfully) = 0;
};

// Plays one audio file through Qt Multimedia in the sound library (opened at the first
// player, as SoundOutput), so start-up loads none of it. Main thread.
//
// The file may still be growing: made with the length the whole file will have, the player
// plays what is on disk and, when it catches up, waits for more until `fileComplete()` says
// no more will come (a failed download included); then it ends at the end of what arrived.
// Without an audio device the file is still decoded and the time advances.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    virtual void setDelegate(AudioPlayerDelegate *delegate) = 0;
    virtual bool prepareToPlay() = 0;
    virtual bool play() = 0;
    virtual void pause() = 0;
    // Stops playing; the position stays, and play() goes on from it.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Seconds.
    virtual double currentTime() const = 0;
    virtual void setCurrentTime(double seconds) = 0;
    virtual double duration() const = 0;
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;
    // Whether sound reaches a device (false on a machine without one).
    virtual bool audible() const = 0;

    // The file of a download under way: bytes may still be appended.
    virtual void setExpectedFileSize(qint64 bytes) = 0;
    virtual void fileComplete() = 0;

    // A player for the file at `path`; `expectedFileSize` > 0 marks a file still being
    // written that will reach that length. Null with `error` set when the sound library is
    // missing or the file is not audio it can decode.
    static std::unique_ptr<AudioPlayer> make(const QString &path, QString *error, qint64 expectedFileSize = -1);
};

using MakeAudioPlayer = AudioPlayer *(*)(const QString &path, QString *error, qint64 expectedFileSize);
inline constexpr char kMakeAudioPlayerSymbol[] = "anlan_make_audio_player";

} // namespace platform
