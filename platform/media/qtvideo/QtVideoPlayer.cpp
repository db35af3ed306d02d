// The video library's movie player: Qt Multimedia's media player drawing into a video widget.
#include "platform/media/VideoPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QVideoWidget>

namespace {

// Qt 6.4's ffmpeg player wakes its file-reading thread without taking that thread's lock, so a
// wake-up given just as the thread decides to sleep is lost, most often the one that play()
// gives while the decoding threads are still starting (or on a busy machine). Nothing is read
// from then on, no picture comes, and the playback time, which moves with the pictures shown,
// stands still (a millisecond a second) while the player says it plays. A person pressing
// play must see the video start whatever the machine's load: a time that has moved less than
// a tenth of a check's interval while playing is woken by pausing and playing again, which
// wakes the reading thread once more (it is asleep by then, so that wake-up arrives).
constexpr int kStallCheckMs = 1000;
constexpr qint64 kLeastProgressMs = kStallCheckMs / 10;

class QtVideoPlayer final : public platform::VideoPlayer {
public:
    QtVideoPlayer(QWidget *parent, const QRect &frame) : m_view(new QVideoWidget(parent))
    {
        m_view->hide();
        m_view->setObjectName(QStringLiteral("moviePlayerView"));
        m_view->setGeometry(frame);
        m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_player.setVideoOutput(m_view.data());
        // A view deleted with the views it was put in takes its video sink with it: nothing
        // is shown from then on, so nothing plays.
        QObject::connect(m_view.data(), &QObject::destroyed, &m_player, [this] {
            m_player.stop();
            m_player.setVideoOutput(static_cast<QObject *>(nullptr));
        });
        if (!QMediaDevices::audioOutputs().isEmpty()) {
            // Without a device the ffmpeg backend breaks when given an output: the picture
            // then plays without sound.
            m_player.setAudioOutput(new QAudioOutput(&m_player));
        }
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                finish(FinishReason::PlaybackEnded);
            else if (status == QMediaPlayer::InvalidMedia)
                fail();
        });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this](QMediaPlayer::Error error, const QString &) {
            if (error != QMediaPlayer::NoError)
                fail();
        });
        m_stallCheck.setInterval(kStallCheckMs);
        QObject::connect(&m_stallCheck, &QTimer::timeout, &m_player, [this] { checkProgress(); });
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player, [this](QMediaPlayer::PlaybackState state) {
            if (state != QMediaPlayer::PlayingState)
                return; // the check stops itself at its next turn
            m_checkedPosition = m_player.position();
            m_stallCheck.start();
        });
    }
    ~QtVideoPlayer() override
    {
        m_finished = nullptr;
        m_player.stop();
        m_player.setVideoOutput(static_cast<QObject *>(nullptr));
        delete m_view.data();
    }

    QWidget *view() const override { return m_view.data(); }
    void setContentURL(const QUrl &url) override
    {
        m_player.stop();
        m_reported = false;
        m_failed = false;
        // The same address again is opened again: its file may have been fetched anew.
        m_player.setSource(QUrl());
        m_player.setSource(url);
    }
    QUrl contentURL() const override { return m_player.source(); }
    void play() override
    {
        if (m_player.source().isEmpty() || !m_view)
            return;
        if (m_failed) {
            finish(FinishReason::PlaybackError); // told once for the content
            return;
        }
        if (m_player.mediaStatus() == QMediaPlayer::EndOfMedia)
            m_reported = false; // played again: its end is told again
        m_player.play();
    }
    void stop() override { m_player.stop(); }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    double currentPlaybackTime() const override { return double(m_player.position()) / 1000.0; }
    double duration() const override { return double(m_player.duration()) / 1000.0; }
    void setPlaybackDidFinish(std::function<void(FinishReason)> handler) override { m_finished = std::move(handler); }

private:
    void checkProgress()
    {
        if (m_player.playbackState() != QMediaPlayer::PlayingState) {
            m_stallCheck.stop();
            return;
        }
        if (m_player.position() - m_checkedPosition >= kLeastProgressMs) {
            m_checkedPosition = m_player.position();
            return;
        }
        m_player.pause();
        m_player.play(); // starts the next interval afresh
    }
    // The content cannot be played (found as it is opened, often before play()): it stays
    // stopped until other content is set.
    void fail()
    {
        m_failed = true;
        m_player.stop();
        finish(FinishReason::PlaybackError);
    }
    // Once per play (a broken file reports both an error and invalid media), after the
    // player's own signal has returned: the handler may well delete this player.
    void finish(FinishReason reason)
    {
        if (m_reported)
            return;
        m_reported = true;
        // The guard watches the player object, which goes with this one. (No shared_ptr
        // here: with the web engine loaded, its copy of the control block's vtable, built
        // without type information, is the one this library binds to.)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this, alive = QPointer<QMediaPlayer>(&m_player), reason] {
            if (!alive || !m_finished)
                return;
            const auto handler = m_finished; // kept while it runs, should it delete this player
            handler(reason);
        }, Qt::QueuedConnection);
    }

    QPointer<QVideoWidget> m_view;
    // Outlives the player, whose end may still tell of a state change.
    QTimer m_stallCheck;
    qint64 m_checkedPosition = 0;
    QMediaPlayer m_player;
    std::function<void(FinishReason)> m_finished;
    bool m_reported = false;
    bool m_failed = false;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::VideoPlayer *anlan_make_video_player(QWidget *parent, const QRect &frame)
{
    return new QtVideoPlayer(parent, frame);
}
