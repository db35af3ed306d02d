#pragma once

#include "Tool/StreamAudioEngineDelegate.h"
#include "core/BaseViewController.h"
#include "model/ColumnModel.h"
#include "model/ContentModel.h"
#include "model/ModuleModel.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ImageButton.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QPointer>
#include <memory>
#include <optional>

class StreamAudioEngine;

namespace platform {
template <class T>
class SharedInstance;
}

// The one player screen of teaching audio items. The item lists give it an item and the list
// around it and push it; the sleep timer pauses it; the lock-screen and headset controls
// reach it through shareAudioViewPlayer(), which makes a fresh, empty player when there is
// none. It plays one item at a time through a new StreamAudioEngine (streamed from its
// address, or its downloaded copy for the download list), shows the item's text, position
// and length, moves to the next or previous item with the login test and the per-item points
// check for paid items (and on to the next when an item ends), collects and downloads the
// item (its row in qovd_article), and opens the read-aloud recorder. An item without audio,
// however it is reached, says so as the lists do and shows the play mark over a clock at zero.
// The play button always shows what a press does: the pause bars only while the item plays
// or is about to, the play mark whatever stopped it (a media key, the sleep timer, its end);
// an item played to its end plays again from its start. A pause the person gave holds over
// a visit to the recorder.
//
// Only its own back button lets the player go (the engine is torn down and the next
// shareAudioViewPlayer() makes a new one); leaving it by the swipe-back gesture keeps it
// and its playback. Shown again with another item handed in, it starts that item.
class AudioViewController : public BaseViewController,
                            public StreamAudioEngineDelegate,
                            public platform::AlertViewDelegate {
    Q_OBJECT
public:
    using Items = QList<std::shared_ptr<ContentModel>>;

    static AudioViewController *shareAudioViewPlayer();
    // What the player and the item lists say of an item without audio.
    static void sayNoAudio();
    // Whether a shared player exists now (without making one).
    static bool hasSharedPlayer();
    ~AudioViewController() override;

    // Set by the lists before the push.
    std::shared_ptr<ContentModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<ContentModel> &model);
    Items dataList() const { return *m_dataList; }
    // The list's own screen keeps the list: rows it removes or adds later are the player's
    // too, while the player's index stays.
    void setDataList(const SharedContentList &list);
    int playIndex() const { return m_playIndex; }
    void setPlayIndex(int index) { m_playIndex = index; }
    bool isDownloadList() const { return m_isDownloadList; }
    void setIsDownloadList(bool on) { m_isDownloadList = on; }
    std::shared_ptr<ColumnModel> columnModel() const { return m_columnModel; }
    void setColumnModel(const std::shared_ptr<ColumnModel> &column) { m_columnModel = column; }
    std::shared_ptr<ModuleModel> moduleModel() const { return m_moduleModel; }
    void setModuleModel(const std::shared_ptr<ModuleModel> &module) { m_moduleModel = module; }

    StreamAudioEngine *musicPlayer() const { return m_musicPlayer.get(); }
    bool isPlay() const { return m_isPlay; }
    bool isPlaying() const { return m_isPlay; }

    // The controls, also sent by the lock screen and the headset.
    void play();
    void pause();
    void next();
    void previous();

    // What the screen's controls call.
    void changeStateAction();
    void progressChangeValue(double value);
    void collectionAction();
    void downloadWithContentModel(const std::shared_ptr<ContentModel> &model);
    void recordAction();
    void backAction() override;

    QTextEdit *contentTextView() const { return m_contentTextView; }
    platform::ImageButton *playButton() const { return m_playButton; }
    QPushButton *downloadButton() const { return m_downloadButton; }
    QLabel *currentTime() const { return m_currentTime; }
    QLabel *duration() const { return m_duration; }
    QSlider *progressSlider() const { return m_progressSlider; }
    // The slider's position as a share 0..1.
    double progressValue() const;

    // "%02d:%02d" of whole minutes (hours dropped) and seconds.
    static QString clockText(double seconds);
    // The slider's steps between 0 and 1.
    static constexpr int kSliderSteps = 1000;

    void engineDidChangePlayState(StreamAudioEngine *engine, EnginePlayState state) override;
    void enginePlayProgress(StreamAudioEngine *engine, double share) override;
    void enginePlayCurrentTime(StreamAudioEngine *engine, double seconds, double length) override;
    void clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool event(QEvent *event) override;

private:
    explicit AudioViewController(QObject *parent = nullptr);
    static platform::SharedInstance<AudioViewController> &holder();

    void buildControls();
    void showItem(const std::shared_ptr<ContentModel> &item);
    void requestItemText(const std::shared_ptr<ContentModel> &item);
    void playWithContentModel(const std::shared_ptr<ContentModel> &item);
    void moveTo(int index);
    void checkAndStart(const std::shared_ptr<ContentModel> &item);
    void startIfStillCurrent(const std::shared_ptr<ContentModel> &item);
    void setPlayImage(const QString &name);
    // The mark of what a press does: the pause bars while playing, the play mark otherwise.
    void showPlayState();
    // Whether the item has a sound to play here: its address, or in the download list its copy.
    bool hasSound(const std::shared_ptr<ContentModel> &item) const;
    void showNoAudio(const std::shared_ptr<ContentModel> &item);
    static bool isCollected(const std::shared_ptr<ContentModel> &item);
    // The collect star as the stored row says: an outline, or filled once collected.
    void showCollected();
    void resetClock();
    void tearDownEngine();
    void dropEngine();
    void notice(const QString &text);

    std::shared_ptr<ContentModel> m_model;
    SharedContentList m_dataList = std::make_shared<Items>();
    int m_playIndex = -1;
    bool m_isDownloadList = false;
    std::shared_ptr<ColumnModel> m_columnModel;
    std::shared_ptr<ModuleModel> m_moduleModel;
    std::unique_ptr<StreamAudioEngine> m_musicPlayer;
    bool m_isPlay = false;
    // The item a list handed in last, until the screen shows it, and the item the current
    // engine was made for.
    bool m_handedIn = false;
    std::shared_ptr<ContentModel> m_startedModel;
    bool m_released = false;
    // The recorder paused playback: coming back from it plays on.
    bool m_resumeOnReturn = false;

    QPointer<QTextEdit> m_contentTextView;
    QPointer<platform::ImageButton> m_playButton;
    QPointer<QPushButton> m_downloadButton;
    QPointer<QPushButton> m_collectButton;
    QPointer<QLabel> m_currentTime;
    QPointer<QLabel> m_duration;
    QPointer<QSlider> m_progressSlider;
};
