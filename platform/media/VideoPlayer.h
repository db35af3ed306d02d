#pragma once

#include <QRect>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// The movie player: plays one video (a file or an address) inside its own view, without
// playback controls. Qt Multimedia's player and video widget live in a library of their own
// that is opened when the first movie player is made, so start-up loads none of it. Main
// thread.
//
// The view belongs to the player. It is made inside the view given at creation, hidden: a
// screen shows it (show, raise) to put it on top and hides it to take it away, without moving
// it to other parents (the video surface does not follow). Deleting the player deletes the
// view; a view deleted with its parent stops the player, which plays nothing more. Without an
// audio device the picture still plays, silently.
class VideoPlayer {
public:
    enum class FinishReason {
        PlaybackEnded, // the video played to its end
        PlaybackError, // the content could not be opened or decoded
    };

    virtual ~VideoPlayer() = default;

    // The player's view, sized to the frame it was made with; null once deleted with its parent.
    virtual QWidget *view() const = 0;
    // The content: setting it stops what plays; an empty address clears it.
    virtual void setContentURL(const QUrl &url) = 0;
    virtual QUrl contentURL() const = 0;
    virtual void play() = 0;
    // Stops playing and rewinds; no finished report.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Seconds.
    virtual double currentPlaybackTime() const = 0;
    virtual double duration() const = 0;
    // Told on the main thread each time the content ends or fails; not after stop().
    virtual void setPlaybackDidFinish(std::function<void(FinishReason)> handler) = 0;

    // A new player whose view is a hidden child of `parent` at `frame`; null with `error` set
    // when the video library cannot be opened.
    static std::unique_ptr<VideoPlayer> make(QWidget *parent, const QRect &frame, QString *error);
    // Whether the video library has been opened in this process.
    static bool isLoaded();
};

using MakeVideoPlayer = VideoPlayer *(*)(QWidget *parent, const QRect &frame);
inline constexpr char kMakeVideoPlayerSymbol[] = "anlan_make_video_player";

} // namespace platform
