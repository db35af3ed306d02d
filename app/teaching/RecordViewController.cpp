/*
 * Lays out a recorder screen and moves it between idle, recording and playing around one file
 * path, read from the model when the view loads, so setModel must come before that. recordAction
 * starts a capture or ends it; ending it raises a question whose answer arrives in
 * clickedButtonAtIndex and leads to saveRecord or deleteRecord, and both of these write a flag to
 * the database. m_isRecord and m_isPlay decide what a tap does: starting a recording pauses a
 * playback, and playback does not start during a recording.
 */
#include "teaching/RecordViewController.h"

#include "Tool/ToolClass.h"
#include "data/DOVDataBase.h"
#include "model/JsonValue.h"
#include "teaching/ItemFiles.h"

#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"

#include <QFile>
#include <QLabel>
#include <QTextEdit>

RecordViewController::RecordViewController(QObject *parent) : BaseViewController(parent) {}

RecordViewController::~RecordViewController()
{
    if (m_timer)
        if (platform::Scheduler *s = platform::Scheduler::instanceIfMade())
            s->cancel(m_timer);
    // The player is a member and outlives this body, so its link back is cut first; no finish
    // callback can then reach a half-destroyed screen.
    if (m_player)
        m_player->setDelegate(nullptr);
    // An unanswered keep-or-discard question goes with the screen.
    if (m_askAlert) {
        // The delegate is cleared before the dismissal, because clickedButtonAtIndex would take
        // the index -1 as a discard and delete the file.
        m_askAlert->setDelegate(nullptr);
        m_askAlert->dismissWithClickedButtonIndex(-1, false);
    }
}

void RecordViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_model ? JsonValue::text(m_model->CONTENTTITLE()) : QString());
    // Without a model the path stays empty, and both controls test for that before doing anything.
    m_cafFilePath = m_model ? ItemFiles::recordPath(*m_model) : QString();
    m_isRecord = false;
    m_isPlay = false;

    const int w = screenWidth();
    const int h = screenHeight() - 64;
    QWidget *root = view();
    m_contentTextView = new QTextEdit(root);
    m_contentTextView->setObjectName(QStringLiteral("contentTextView"));
    // The rows are stacked from the bottom up. With h = 600 the text spans 10 to 420, the time
    // label starts at 430, the buttons span 470 to 530 and the captions start at 534.
    m_contentTextView->setGeometry(10, 10, w - 20, h - 190);
    m_contentTextView->setFont(platform::Fonts::system(16));
    m_contentTextView->setReadOnly(true);
    m_contentTextView->setPlainText(m_model ? JsonValue::text(m_model->CONTENT()) : QString());

    m_timeLabel = new QLabel(QStringLiteral("00:00:00"), root);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setGeometry(0, h - 170, w, 24);
    m_timeLabel->setAlignment(Qt::AlignCenter);
    m_timeLabel->setFont(platform::Fonts::system(16));

    auto control = [root](const QString &image, const QString &name, int centreX, int y) {
        auto *b = new platform::ImageButton(root);
        b->setObjectName(name);
        b->setBackgroundImage(image);
        // centreX is the middle of the button, so half of its 60 width is taken off; with w = 320
        // the record button spans 50 to 110 and the play button 210 to 270.
        b->setGeometry(centreX - 30, y, 60, 60);
        return b;
    };
    auto caption = [root](const QString &text, const QString &name, int centreX, int y) {
        auto *l = new QLabel(text, root);
        l->setObjectName(name);
        l->setGeometry(centreX - 50, y, 100, 22);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(platform::Fonts::system(15));
        return l;
    };
    m_recordButton = control(QStringLiteral("beginRecord.png"), QStringLiteral("recordButton"), w / 4, h - 130);
    m_recordLabel = caption(QStringLiteral("开始录音"), QStringLiteral("recordLabel"), w / 4, h - 66);
    m_playButton = control(QStringLiteral("recordPlay.png"), QStringLiteral("playButton"), w * 3 / 4, h - 130);
    m_playLabel = caption(QStringLiteral("播放"), QStringLiteral("playLabel"), w * 3 / 4, h - 66);
    // Playback needs a recording: before the first one on this screen, one kept earlier.
    m_playButton->setEnabled(!m_cafFilePath.isEmpty() && ToolClass::isFileExistAtFilePath(m_cafFilePath));
    connect(m_recordButton, &QAbstractButton::clicked, this, [this] { recordAction(); });
    connect(m_playButton, &QAbstractButton::clicked, this, [this] { playPauseAction(); });
}

void RecordViewController::recordAction()
{
    if (m_isRecord)
        stopRecord();
    else
        startRecord();
}

void RecordViewController::startRecord()
{
    // An item whose code names no file cannot be recorded.
    if (m_cafFilePath.isEmpty())
        return;
    // Dropping the player below brings no finish callback, so the play button is put back to its
    // idle look here.
    if (m_player && m_isPlay) {
        m_player->pause();
        showPlaying(false);
    }
    // The session must allow recording; the player's playback category does not.
    platform::AudioSession::sharedInstance().setCategory(QString::fromLatin1(platform::AudioSession::CategoryPlayAndRecord));
    m_player.reset(); // the file is about to be replaced
    m_recorder = std::make_unique<platform::AudioRecorder>(m_cafFilePath);
    // The alert for a failed start has no delegate: its button must not reach
    // clickedButtonAtIndex, where any index but 1 deletes the file.
    if (!m_recorder->record()) {
        // Without an input that delivers, a clock over silence would be saved as a recording:
        // say so, and the screen stays as it was (an earlier recording stays too).
        m_recorder.reset();
        (new platform::AlertView(QStringLiteral("提示"), QStringLiteral("没有可用的麦克风，无法录音"), nullptr,
                                 QStringLiteral("确定"), {}))
            ->show();
        return;
    }
    m_second = 0;
    m_timeLabel->setText(ToolClass::formateTimeWithDuration(0));
    // The clock starts only once recording has begun. It counts ticks of the scheduler and does
    // not ask the recorder for its position.
    m_timer = platform::Scheduler::instance().every(1000, this, [this] {
        ++m_second;
        if (m_timeLabel)
            m_timeLabel->setText(ToolClass::formateTimeWithDuration(m_second));
    });
    m_recordLabel->setText(QStringLiteral("结束录音"));
    m_recordButton->setBackgroundImage(QStringLiteral("endRecord.png"));
    m_isRecord = true;
}

void RecordViewController::stopRecord()
{
    // Capture ends before the question appears, so the time spent answering is not recorded. The
    // file stays at its path until the answer decides.
    endCapture();
    m_askAlert = new platform::AlertView(QStringLiteral("提示"), QStringLiteral("确定保存录音？"), this, QStringLiteral("取消"),
                                         {QStringLiteral("确定")});
    m_askAlert->show();
    m_recordLabel->setText(QStringLiteral("开始录音"));
    m_recordButton->setBackgroundImage(QStringLiteral("beginRecord.png"));
    m_isRecord = false;
}

void RecordViewController::endCapture()
{
    // Both parts are tested and then cleared, so a second call does nothing and the destructor
    // finds no timer left to cancel.
    if (m_recorder) {
        m_recorder->stop();
        m_recorder.reset();
    }
    if (m_timer) {
        platform::Scheduler::instance().cancel(m_timer);
        m_timer = 0;
    }
}

void RecordViewController::clickedButtonAtIndex(platform::AlertView *, int buttonIndex)
{
    // The widgets are held by QPointer, which turns null when the view deletes them, hence the
    // tests here and in the methods below.
    if (m_timeLabel)
        m_timeLabel->setText(QStringLiteral("00:00:00"));
    // Only index 1, the confirming button, keeps the recording; every other index discards it.
    if (buttonIndex == 1)
        saveRecord();
    else
        deleteRecord();
}

void RecordViewController::saveRecord()
{
    // Nothing is copied or moved: the recorder was given the final path, so keeping means enabling
    // playback and setting the flag.
    if (m_playButton)
        m_playButton->setEnabled(true);
    setRecordFlag(QStringLiteral("Y"));
}

void RecordViewController::deleteRecord()
{
    // The flag becomes "N" even if there was no file to remove, so it does not depend on how far
    // the recording got.
    if (ToolClass::isFileExistAtFilePath(m_cafFilePath))
        QFile::remove(m_cafFilePath);
    if (m_playButton)
        m_playButton->setEnabled(false);
    setRecordFlag(QStringLiteral("N"));
}

void RecordViewController::setRecordFlag(const QString &flag)
{
    if (!m_model)
        return;
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    // An item with a row under its content code is updated; one without gets a new row, with "N"
    // for the two flags around this one.
    if (db->selectContentModelBycontentCode(m_model->CONTENTCODE()))
        db->updateContentModelWithIsrecord(*m_model, flag);
    else
        db->insertContentModel(*m_model, QStringLiteral("N"), flag, QStringLiteral("N"));
}

void RecordViewController::playPauseAction()
{
    if (m_cafFilePath.isEmpty() || !ToolClass::isFileExistAtFilePath(m_cafFilePath) || m_isRecord)
        return;
    if (m_player && m_isPlay) {
        m_player->pause();
        showPlaying(false);
        return;
    }
    QString error;
    // A new player is made on each start, so playing after a pause begins at 0 again and does not
    // resume. The previous player is destroyed by this assignment.
    m_player = platform::AudioPlayer::make(m_cafFilePath, &error);
    // This replaces the play-and-record category that startRecord may have left set.
    platform::AudioSession::sharedInstance().setCategory(QString::fromLatin1(platform::AudioSession::CategorySoloAmbient));
    if (!m_player)
        return;
    m_player->setVolume(1.0f);
    // The delegate brings audioPlayerDidFinishPlaying, which returns the button to its idle look
    // when the sound ends by itself.
    m_player->setDelegate(this);
    m_player->setCurrentTime(0);
    m_player->play();
    showPlaying(true);
}

void RecordViewController::showPlaying(bool playing)
{
    // The state and the button's look change together here, so callers should not set m_isPlay
    // alone.
    m_isPlay = playing;
    if (m_playLabel)
        m_playLabel->setText(playing ? QStringLiteral("暂停") : QStringLiteral("播放"));
    if (m_playButton)
        m_playButton->setBackgroundImage(playing ? QStringLiteral("recordPause.png") : QStringLiteral("recordPlay.png"));
}

void RecordViewController::audioPlayerDidFinishPlaying(platform::AudioPlayer *, bool)
{
    showPlaying(false);
}

void RecordViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Leaving ends what runs. A recording broken off by leaving is not kept (its file had
    // already replaced any earlier one, so the item is no longer recorded); a playback pauses.
    if (m_isRecord) {
        // The recorder must be stopped before deleteRecord removes the file it writes to. No
        // question is asked on this path.
        endCapture();
        m_isRecord = false;
        m_recordLabel->setText(QStringLiteral("开始录音"));
        m_recordButton->setBackgroundImage(QStringLiteral("beginRecord.png"));
        m_timeLabel->setText(QStringLiteral("00:00:00"));
        deleteRecord();
    }
    if (m_player && m_isPlay) {
        m_player->pause();
        showPlaying(false);
    }
}
