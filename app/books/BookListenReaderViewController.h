#pragma once

#include "Tool/StreamAudioEngineDelegate.h"
#include "books/BookNavigationView.h"
#include "books/BookUnderView.h"
#include "books/CatelogTableView.h"
#include "books/FontView.h"
#include "books/TimeView.h"
#include "core/BaseViewController.h"
#include "model/BookListenModel.h"

#include "platform/app/Scheduler.h"

#include <QPointer>
#include <memory>

#include <QTextEdit>
class StreamAudioEngine;

// The reader of one audio book: plays one chapter at a time through its own streaming
// engine (a new one per chapter, torn down before the next) and shows the chapter's text,
// fetched from the server. Opening it records the book in the reading history. A chapter
// that ends moves on to the next. Leaving the screen stops playback; the lock-screen and
// headset controls do not reach it.
//
// A chapter without audio shows its text, says "没有音频数据" and shows the play mark, however
// it is reached; so does a press on play. Whenever nothing plays the play mark shows and a
// press plays: the last chapter again from its start once it ended, the chapter anew once the
// sleep timer stopped it. The collect star shows the book's one collect state, the one the
// detail page and "我的" show. The size chosen in the font chooser holds for every chapter.
//
// A chapter plays from its file in the Download folder when the file is there and streams
// otherwise, whatever the chapter the screen opened with. The seekable share is what has
// arrived of the current chapter (all of it for a file on disk).
class BookListenReaderViewController : public BaseViewController,
                                       public StreamAudioEngineDelegate,
                                       public BookNavigationViewDelegate,
                                       public BookUnderViewDelegate,
                                       public FontViewDelegate,
                                       public TimeViewDelegate,
                                       public CatelogTableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kFirstFontSize = 18;
    explicit BookListenReaderViewController(QObject *parent = nullptr);
    ~BookListenReaderViewController() override;

    // Set by the opener before the push.
    std::shared_ptr<BookListenModel> bookModel() const { return m_bookModel; }
    void setBookModel(const std::shared_ptr<BookListenModel> &book) { m_bookModel = book; }
    std::shared_ptr<ChapterModel> chapterModel() const { return m_chapterModel; }
    void setChapterModel(const std::shared_ptr<ChapterModel> &chapter) { m_chapterModel = chapter; }
    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }

    bool isDownloadList() const { return m_isDownloadList; }
    bool isCollect() const { return m_isCollect; }
    bool isPlay() const { return m_isPlay; }
    StreamAudioEngine *musicPlayer() const { return m_musicPlayer.get(); }
    double downloadProgress() const { return m_downloadProgress; }

    BookNavigationView *bookNaviView() const { return m_bookNaviView; }
    BookUnderView *bookUnderView() const { return m_bookUnderView; }
    QTextEdit *textView() const { return m_textView; }
    FontView *fontView() const { return m_fontView; }
    TimeView *timeView() const { return m_timeView; }
    CatelogTableView *cateTableView() const { return m_cateTableView; }

    // Seconds as "mm:ss" of the minutes within the hour and the seconds.
    static QString formateTime(double seconds);
    // Seconds of a sleep-timer button's tag: 900, 1800, 2700, else 3600.
    static int sleepSecondsForTag(int tag);

    void requestData();
    // What a chapter's reply is for: its text only (its file already plays), or text and play.
    enum Fetch { TextOnly, TextAndPlay };
    void requestData(Fetch fetch);
    void setUpPage();
    void playWithChapterModel(const std::shared_ptr<ChapterModel> &chapter);
    void nextChapter();
    void play();
    void pause();
    void stop();
    void clickTextView();

    void clickBackButton(QAbstractButton *) override;
    void clickTimeButton(QAbstractButton *) override;
    void clickFontButton(QAbstractButton *) override;
    void clickCatelogueButton(QAbstractButton *) override;
    void progressSliderValueChanged(QSlider *sender) override;
    void clickCollectButton(QAbstractButton *) override;
    void clickLastButton(QAbstractButton *) override;
    void clickPlayButton(QAbstractButton *) override;
    void clickNextButton(QAbstractButton *) override;
    void clickDownloadButton(QAbstractButton *) override;
    void clickBzButton(QAbstractButton *) override;
    void clickDButton(QAbstractButton *) override;
    void clickZdButton(QAbstractButton *) override;
    void clickCdButton(QAbstractButton *) override;
    void startTimerWithSelectedButton(QAbstractButton *selected) override;
    void selectIndexPath(platform::IndexPath ip) override;

    void engineDidChangePlayState(StreamAudioEngine *engine, EnginePlayState state) override;
    void engineDownloadProgress(StreamAudioEngine *engine, double share) override;
    void enginePlayProgress(StreamAudioEngine *engine, double share) override;
    void enginePlayCurrentTime(StreamAudioEngine *engine, double current, double duration) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setIsRead();
    void moveTo(qint64 index);
    void setTextFont(int size);
    void chooseFontSize(int size);
    void showCollectState();
    void showNotPlaying();
    // Tears the engine down and lets it go; nothing plays until a chapter starts.
    void dropEngine();
    void layoutPage();
    void showOnly(QWidget *chooser);

    std::shared_ptr<BookListenModel> m_bookModel;
    std::shared_ptr<ChapterModel> m_chapterModel;
    qint64 m_index = 0;
    bool m_isDownloadList = false;
    bool m_isCollect = false;
    bool m_isPlay = false;
    int m_fontSize = kFirstFontSize; // the size chosen, for every chapter of the reading
    std::unique_ptr<StreamAudioEngine> m_musicPlayer;
    platform::Scheduler::TimerId m_timer = 0;
    double m_downloadProgress = 0;
    QPointer<BookNavigationView> m_bookNaviView;
    QPointer<BookUnderView> m_bookUnderView;
    QPointer<QTextEdit> m_textView;
    QPointer<FontView> m_fontView;
    QPointer<TimeView> m_timeView;
    QPointer<CatelogTableView> m_cateTableView;
};
