#pragma once

#include "core/BaseViewController.h"
#include "model/ContentModel.h"

#include "platform/app/Scheduler.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageButton.h"

#include <QLabel>
#include <QPointer>
#include <QTextEdit>
#include <memory>


namespace platform {
class AudioRecorder;
}

// The read-aloud recorder of one teaching item: shows the item's text, records the voice
// into the item's one file (Caches/record/<CONTENTCODE>.caf, 16-bit mono PCM at 44100 Hz),
// asks whether to keep it, marks the item recorded (or not) in qovd_article, and plays the
// recording back. Leaving the screen throws a running recording away and pauses a playback.
class RecordViewController : public BaseViewController,
                             public platform::AlertViewDelegate,
                             public platform::AudioPlayerDelegate {
    Q_OBJECT
public:
    explicit RecordViewController(QObject *parent = nullptr);
    ~RecordViewController() override;

    std::shared_ptr<ContentModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<ContentModel> &model) { m_model = model; }

    QString cafFilePath() const { return m_cafFilePath; }
    bool isRecord() const { return m_isRecord; }
    bool isPlay() const { return m_isPlay; }
    int second() const { return m_second; }

    // The two controls.
    void recordAction();
    void playPauseAction();

    QTextEdit *contentTextView() const { return m_contentTextView; }
    platform::ImageButton *recordButton() const { return m_recordButton; }
    QLabel *recordLabel() const { return m_recordLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    platform::ImageButton *playButton() const { return m_playButton; }
    QLabel *playLabel() const { return m_playLabel; }
    platform::AudioRecorder *recorder() const { return m_recorder.get(); }
    platform::AudioPlayer *player() const { return m_player.get(); }

    void clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex) override;
    void audioPlayerDidFinishPlaying(platform::AudioPlayer *player, bool successfully) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void startRecord();
    void stopRecord();
    void endCapture();
    void saveRecord();
    void deleteRecord();
    void setRecordFlag(const QString &flag);
    void showPlaying(bool playing);

    std::shared_ptr<ContentModel> m_model;
    QString m_cafFilePath;
    std::unique_ptr<platform::AudioRecorder> m_recorder;
    std::unique_ptr<platform::AudioPlayer> m_player;
    bool m_isRecord = false;
    bool m_isPlay = false;
    platform::Scheduler::TimerId m_timer = 0;
    int m_second = 0;
    QPointer<platform::AlertView> m_askAlert;

    QPointer<QTextEdit> m_contentTextView;
    QPointer<platform::ImageButton> m_recordButton;
    QPointer<QLabel> m_recordLabel;
    QPointer<QLabel> m_timeLabel;
    QPointer<platform::ImageButton> m_playButton;
    QPointer<QLabel> m_playLabel;
};
