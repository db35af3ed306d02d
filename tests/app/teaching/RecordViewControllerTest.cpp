#include "TeachingScreenTest.h"

#include "data/DOVDataBase.h"
#include "model/JsonValue.h"
#include "teaching/ItemFiles.h"
#include "teaching/RecordViewController.h"

#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/ImageButton.h"

#include "support/PulseAudioServer.h"

#include "../../platform/media/Tone.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTextEdit>

#include <atomic>
#include <thread>

namespace {

using testsupport::ScreenDriver;
using testsupport::waitFor;

class RecordViewControllerTest : public TeachingScreenTest {
protected:
    RecordViewController *openRecorder(const QString &code = "C0101-01")
    {
        item = BaseModel::create<ContentModel>(QVariantMap{{"CONTENTCODE", code}, {"COLUMNSCODE", "C0101"},
                                                           {"CONTENTTITLE", "第1课 过马路"}, {"CONTENT", "过马路要看红绿灯。"}});
        auto *screen = new RecordViewController;
        screen->setModel(item);
        showInStack(new BaseViewController);
        nav->pushViewController(screen, false);
        testsupport::settle(50);
        recorder = screen;
        return screen;
    }
    void answer(int button)
    {
        platform::AlertView *ask = alertWithMessage("确定保存录音？");
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->title(), "提示");
        EXPECT_EQ(ask->buttonTitles(), (QStringList{"取消", "确定"}));
        ScreenDriver::tap(ask->findChild<QWidget *>(QString("alertButton%1").arg(button)));
    }
    QString flag() const
    {
        const auto row = DOVDataBase::shareInstanceDB()->selectContentModelBycontentCode(item->CONTENTCODE());
        return row ? JsonValue::text(row->isRecord()) + JsonValue::text(row->isCollect()) + JsonValue::text(row->isDownload())
                   : QString("no row");
    }
    // Writes a recording as if kept earlier: a second of silence in the recorder's format.
    void keepEarlierRecording()
    {
        QFile file(ItemFiles::recordPath(*item));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(platform::AudioRecorder::cafHeader(44100, 88200) + QByteArray(88200, '\0'));
    }

    // A microphone for the screen: PulseAudio of the test's own with its pipe as the input
    // (it delivers only what the test writes into it).
    void withMicrophone()
    {
        ASSERT_TRUE(pulse.start(true)) << qPrintable(pulse.errorText());
    }

    testsupport::PulseAudioServer pulse;
    std::shared_ptr<ContentModel> item;
    QPointer<RecordViewController> recorder;
};

TEST_F(RecordViewControllerTest, ShowsTheItemAndItsRecordingFile)
{
    openRecorder();
    EXPECT_EQ(recorder->title(), "第1课 过马路");
    EXPECT_EQ(recorder->contentTextView()->toPlainText(), "过马路要看红绿灯。");
    EXPECT_EQ(recorder->cafFilePath(), QDir(home()).filePath("Library/Caches/record/C0101-01.caf"));
    EXPECT_TRUE(QFileInfo(QDir(home()).filePath("Library/Caches/record")).isDir());
    EXPECT_EQ(recorder->recordLabel()->text(), "开始录音");
    EXPECT_EQ(recorder->playLabel()->text(), "播放");
    EXPECT_EQ(recorder->timeLabel()->text(), "00:00:00");
    EXPECT_FALSE(recorder->playButton()->isEnabled()) << "nothing recorded yet";
    ScreenDriver::tap(recorder->playButton());
    EXPECT_FALSE(recorder->isPlay());
}

// With a microphone that stays quiet the clock runs and the question follows the stop.
// Keeping marks the item (a new row); throwing away clears it.
TEST_F(RecordViewControllerTest, TheClockAndTheQuestionRunAndTheAnswerDecidesTheFlag)
{
    withMicrophone();
    openRecorder();
    ScreenDriver::tap(recorder->recordButton());
    EXPECT_TRUE(recorder->isRecord());
    EXPECT_EQ(recorder->recordLabel()->text(), "结束录音");
    EXPECT_EQ(recorder->recordButton()->backgroundImageName(), "endRecord.png");
    EXPECT_EQ(platform::AudioSession::sharedInstance().category(), platform::AudioSession::CategoryPlayAndRecord);
    clock->advance(65000);
    EXPECT_EQ(recorder->timeLabel()->text(), "00:01:05");
    ScreenDriver::tap(recorder->recordButton());
    EXPECT_FALSE(recorder->isRecord());
    EXPECT_EQ(recorder->recordLabel()->text(), "开始录音");
    EXPECT_EQ(recorder->recordButton()->backgroundImageName(), "beginRecord.png");
    clock->advance(5000);
    EXPECT_EQ(recorder->timeLabel()->text(), "00:01:05") << "the clock stopped";
    answer(1);
    EXPECT_EQ(recorder->timeLabel()->text(), "00:00:00");
    EXPECT_EQ(flag(), "YNN") << "a row is made: recorded, not collected, not downloaded";
    EXPECT_TRUE(recorder->playButton()->isEnabled());

    ScreenDriver::tap(recorder->recordButton());
    ScreenDriver::tap(recorder->recordButton());
    answer(0);
    EXPECT_EQ(flag(), "NNN");
    EXPECT_FALSE(recorder->playButton()->isEnabled());
    EXPECT_FALSE(QFile::exists(recorder->cafFilePath()));
}

// A new recording of an item with a kept one, thrown away, takes the earlier one too.
TEST_F(RecordViewControllerTest, ThrowingAwayANewRecordingTakesTheEarlierOneToo)
{
    withMicrophone();
    openRecorder();
    keepEarlierRecording();
    DOVDataBase::shareInstanceDB()->insertContentModel(*item, "Y", "Y", "N");
    ScreenDriver::tap(recorder->recordButton());
    ScreenDriver::tap(recorder->recordButton());
    answer(0);
    EXPECT_FALSE(QFile::exists(recorder->cafFilePath()));
    EXPECT_EQ(flag(), "NYN") << "the collect flag stays";
}

// With a recording on file: play, pause, play again from the beginning, and the end.
TEST_F(RecordViewControllerTest, PlayPausesAndPlaysAgainFromTheBeginning)
{
    openRecorder();
    keepEarlierRecording();
    auto *screen = openRecorder(); // opened again now that the file exists
    ASSERT_TRUE(screen->playButton()->isEnabled());
    ScreenDriver::tap(screen->playButton());
    ASSERT_TRUE(screen->isPlay()) << "the recording could be played";
    EXPECT_EQ(screen->playLabel()->text(), "暂停");
    EXPECT_EQ(screen->playButton()->backgroundImageName(), "recordPause.png");
    EXPECT_EQ(platform::AudioSession::sharedInstance().category(), platform::AudioSession::CategorySoloAmbient);
    clock->advance(400);
    EXPECT_GT(screen->player()->currentTime(), 0.2);
    ScreenDriver::tap(screen->playButton());
    EXPECT_FALSE(screen->isPlay());
    EXPECT_EQ(screen->playLabel()->text(), "播放");
    EXPECT_EQ(screen->playButton()->backgroundImageName(), "recordPlay.png");
    ScreenDriver::tap(screen->playButton());
    EXPECT_TRUE(screen->isPlay());
    EXPECT_LT(screen->player()->currentTime(), 0.1) << "from the beginning";
    clock->advance(1500);
    ASSERT_TRUE(waitFor([&] { return !screen->isPlay(); }));
    EXPECT_EQ(screen->playLabel()->text(), "播放");
}

// Without any input device the record button says so and nothing is recorded: no clock,
// no question, no file, and a recording kept earlier stays as it was.
TEST_F(RecordViewControllerTest, WithoutAMicrophoneTheButtonSaysSoAndSavesNothing)
{
    const struct {
        const char *name;
        bool earlier;
    } cases[] = {{"nothing recorded before", false}, {"a recording kept earlier", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openRecorder();
        QFile::remove(ItemFiles::recordPath(*item));
        QByteArray before;
        if (c.earlier) {
            keepEarlierRecording();
            DOVDataBase::shareInstanceDB()->insertContentModel(*item, "N", "Y", "N");
            QFile kept(ItemFiles::recordPath(*item));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            before = kept.readAll();
        }
        const QString flagBefore = flag();
        ScreenDriver::tap(recorder->recordButton());
        platform::AlertView *told = alertWithMessage("没有可用的麦克风，无法录音");
        ASSERT_NE(told, nullptr) << "no message";
        EXPECT_EQ(told->title(), "提示");
        EXPECT_EQ(told->buttonTitles(), QStringList{"确定"});
        EXPECT_FALSE(recorder->isRecord());
        EXPECT_EQ(recorder->recordLabel()->text(), "开始录音");
        EXPECT_EQ(recorder->recordButton()->backgroundImageName(), "beginRecord.png");
        clock->advance(3000);
        EXPECT_EQ(recorder->timeLabel()->text(), "00:00:00") << "no clock runs";
        ScreenDriver::tap(told->findChild<QWidget *>("alertButton0"));
        testsupport::settle(50);
        EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty()) << "no keep-or-discard question";
        EXPECT_EQ(flag(), flagBefore);
        if (c.earlier) {
            QFile kept(ItemFiles::recordPath(*item));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), before) << "the earlier recording was touched";
        } else {
            EXPECT_FALSE(QFile::exists(ItemFiles::recordPath(*item))) << "a silent file was saved";
        }
    }
}

// Leaving while recording throws the recording away (no question is left behind).
TEST_F(RecordViewControllerTest, LeavingWhileRecordingThrowsTheRecordingAway)
{
    withMicrophone();
    openRecorder();
    ScreenDriver::tap(recorder->recordButton());
    clock->advance(3000);
    ScreenDriver::tap(recorder->backButton());
    testsupport::settle(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(recorder.isNull());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(flag(), "NNN");
    EXPECT_FALSE(QFile::exists(ItemFiles::recordPath(*item)));
}

// Through a PulseAudio of the test's own whose microphone is a pipe: a second of tone is
// recorded into a CAF of 16-bit mono PCM at 44100 Hz that ffprobe reads.
TEST_F(RecordViewControllerTest, TheMicrophoneIsRecordedIntoACafFile)
{
    withMicrophone();
    openRecorder();
    ScreenDriver::tap(recorder->recordButton());
    ASSERT_NE(recorder->recorder(), nullptr);
    ASSERT_TRUE(recorder->recorder()->isRecording());
    std::atomic<bool> done{false};
    std::atomic<bool> spoken{false};
    std::thread speaker([&] {
        spoken = pulse.speak(testsupport::tone(8000));
        done = true;
    });
    waitFor([&] { return done.load(); }, 10000);
    speaker.join();
    ASSERT_TRUE(spoken);
    // The source has read the pipe; the sound server then hands it on to the recorder, which
    // on a busy machine takes longer than any fixed pause: wait until the second has arrived.
    waitFor([&] { return recorder->recorder()->currentTime() >= 0.9; }, 10000);
    ScreenDriver::tap(recorder->recordButton());
    answer(1);
    EXPECT_EQ(flag(), "YNN");

    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels:format=format_name,duration",
                            "-of", "default=noprint_wrappers=1", recorder->cafFilePath()});
    ASSERT_TRUE(probe.waitForFinished(10000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(out.contains("format_name=caf")) << qPrintable(out);
    EXPECT_TRUE(out.contains("codec_name=pcm_s16le")) << qPrintable(out);
    EXPECT_TRUE(out.contains("sample_rate=44100")) << qPrintable(out);
    EXPECT_TRUE(out.contains("channels=1")) << qPrintable(out);
    const double seconds = QFileInfo(recorder->cafFilePath()).size() / 88200.0;
    EXPECT_GE(seconds, 0.9) << "at least the second of tone";
}

} // namespace
