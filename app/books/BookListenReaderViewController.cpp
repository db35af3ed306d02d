/*
 * Runs the reading of a book around one current chapter. Moving to another chapter sets the index
 * and the chapter, drops the old engine and asks for the text; the reply fills the page and starts
 * a new engine. The engine reports back through the delegate methods, which ignore any engine but
 * the current one, and a chapter's end leads through nextChapter into the same path. The play
 * button follows m_isPlay, so both are changed together. A chapter stored as downloaded when the
 * screen opens plays before its text is asked for.
 */
#include "books/BookListenReaderViewController.h"

#include "Tool/StreamAudioEngine.h"
#include "Tool/ToolClass.h"
#include "books/BookFlash.h"
#include "books/BookImage.h"
#include "books/ChapterDownload.h"
#include "data/BookTableWrites.h"
#include "data/DOVDataBase.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include "platform/net/RequestAddress.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ResizeWatch.h"
#include "platform/ui/ScrollAreaDragger.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QLoggingCategory>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>

namespace {
Q_LOGGING_CATEGORY(lcReader, "anlan.ui")
// The text keeps this far from the window's sides (and from the bars), at every size.
constexpr int kTextMargin = 16;
} // namespace

BookListenReaderViewController::BookListenReaderViewController(QObject *parent) : BaseViewController(parent) {}

// The delegate is cleared first, so nothing the engine reports while it is torn down reaches a
// reader already being destroyed. Deleting it is left to the unique_ptr.
BookListenReaderViewController::~BookListenReaderViewController()
{
    if (m_musicPlayer) {
        m_musicPlayer->setDelegate(nullptr);
        m_musicPlayer->toDealloc();
    }
}

// Whole hours are dropped: 3725 seconds leave 125 within the hour, which gives "02:05". Fractions
// are cut, not rounded, so 59.9 shows "00:59".
QString BookListenReaderViewController::formateTime(double seconds)
{
    const qint64 whole = qint64(seconds);
    return QString::asprintf("%02d:%02d", int((whole % 3600) / 60), int(whole % 60));
}

int BookListenReaderViewController::sleepSecondsForTag(int tag)
{
    switch (tag) {
    case 0: return 900;
    case 1: return 1800;
    case 2: return 2700;
    default: return 3600;
    }
}

// The book, chapter and index must be set by now: the catalogue, the history entry and the choice
// between file and request all use them here.
void BookListenReaderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_textView = new QTextEdit(view());
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setReadOnly(true);
    // Without text interaction a drag selects nothing and is left to the dragger below.
    m_textView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->document()->setDocumentMargin(kTextMargin);
    setTextFont(m_fontSize);
    // The text moves under a drag as under a finger; a tap still shows or hides the bars.
    new platform::ScrollAreaDragger(m_textView);
    new platform::TapGestureRecognizer(m_textView->viewport(), [this](QWidget *) { clickTextView(); });
    // Made after the text view, so these siblings lie above it, as the choosers and the catalogue
    // must.
    m_bookNaviView = new BookNavigationView(view());
    m_bookUnderView = new BookUnderView(view());
    m_fontView = new FontView(view());
    m_timeView = new TimeView(view());
    m_cateTableView = new CatelogTableView(view());
    m_fontView->hide();
    m_timeView->hide();
    m_cateTableView->hide();
    QPointer<BookListenReaderViewController> self(this);
    platform::ResizeWatch::onResize(view(), [self] {
        if (self)
            self->layoutPage();
    });

    if (auto *nav = navigationController()) {
        nav->setNavigationBarHidden(true);
        nav->setInteractivePopGestureEnabled(false);
    }
    m_bookNaviView->setDelegate(this);
    m_bookUnderView->setDelegate(this);
    m_timeView->setDelegate(this);
    m_fontView->setDelegate(this);
    m_cateTableView->setDelegate(this);
    m_cateTableView->setBookModel(m_bookModel);
    setIsRead();
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    // The flag is settled once, for the chapter the screen opened with, and moveTo leaves it
    // alone. Which source a chapter plays from does not depend on it: playWithChapterModel looks
    // for the file each time.
    const auto stored = db && m_chapterModel ? db->selectChapterModelByChapterCode(m_chapterModel->chapterCode()) : nullptr;
    m_isDownloadList = stored && stored->isDownload() == QLatin1String("Y");
    // Drawn before any request, so the star is right while the text is still loading.
    showCollectState();
    if (m_isDownloadList) {
        setUpPage();
        playWithChapterModel(m_chapterModel);
        // A chapter downloaded from the book page was stored without its text: ask for it,
        // while its file already plays.
        if (m_chapterModel && m_chapterModel->chapterContent().isEmpty())
            requestData(TextOnly);
    } else {
        requestData();
    }
}

// Both bars keep a fixed height and the text takes the rest, never below zero. The font and time
// choosers sit directly on the lower bar. The catalogue covers the right two thirds: at a width of
// 361 it starts at 120 and is 241 wide, the remainder going to it so that it reaches the edge.
void BookListenReaderViewController::layoutPage()
{
    const int w = view()->width(), h = view()->height();
    // The text between the two bars; the choosers and the catalogue open over it.
    m_textView->setGeometry(0, BookNavigationView::kHeight, w, qMax(0, h - BookNavigationView::kHeight - BookUnderView::kHeight));
    m_bookNaviView->setGeometry(0, 0, w, BookNavigationView::kHeight);
    m_bookUnderView->setGeometry(0, h - BookUnderView::kHeight, w, BookUnderView::kHeight);
    m_fontView->setGeometry(0, h - BookUnderView::kHeight - FontView::kHeight, w, FontView::kHeight);
    m_timeView->setGeometry(0, h - BookUnderView::kHeight - TimeView::kHeight, w, TimeView::kHeight);
    const int top = BookNavigationView::kHeight;
    m_cateTableView->setGeometry(w / 3, top, w - w / 3, qMax(0, h - top - BookUnderView::kHeight));
}

// Hides the bars at each appearance, since viewWillDisappear brings them back for the next screen.
void BookListenReaderViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
    if (auto *tabs = tabBarController())
        tabs->setTabBarHidden(true);
}

void BookListenReaderViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
    if (auto *tabs = tabBarController())
        tabs->setTabBarHidden(false);
    // Drops the engine rather than pausing it, so a press on play after coming back starts the
    // chapter anew.
    stop();
}

// Called from viewDidLoad alone, so one opening makes one entry, with the chapter it was opened
// at; later moves within the book do not come here.
void BookListenReaderViewController::setIsRead()
{
    if (DOVDataBase *db = DOVDataBase::shareInstanceDB(); db && m_bookModel)
        BookTableWrites::perform(*db, BookTableWrites::Event::ReaderOpened, *m_bookModel, m_chapterModel.get(), m_index);
}

void BookListenReaderViewController::requestData()
{
    requestData(TextAndPlay);
}

// Fetches the current chapter's text. TextOnly is for a chapter that is already playing: starting
// it again from the reply would throw it back to its beginning.
void BookListenReaderViewController::requestData(Fetch fetch)
{
    if (!m_chapterModel)
        return;
    showHUD(QStringLiteral("加载中..."));
    QPointer<BookListenReaderViewController> self(this);
    // The chapter asked for is kept with the request, because m_chapterModel may have moved on
    // when the reply comes. The two are compared as pointers, and the captured one keeps the
    // chapter alive meanwhile.
    const std::shared_ptr<ChapterModel> asked = m_chapterModel;
    DOVDataService::requestGeneralURL(ServerConfig::BookBaseURL(), QStringLiteral("book/getChapterContentToInterface.action"),
                                      OrderedParams{{QStringLiteral("chapterCode"), asked->chapterCode()}}, QStringLiteral("GET"),
                                      [self, asked, fetch](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          self->hideHUD();
                                          const auto fetched = BookReplies::chapterContent(reply);
                                          if (!fetched) {
                                              self->showTextMessage(QStringLiteral("网络有问题，请稍候再试。"));
                                              return;
                                          }
                                          // A reply for a chapter the person has already left plays nothing.
                                          if (asked != self->m_chapterModel)
                                              return;
                                          // Written into the shared chapter object, so whoever
                                          // else holds that chapter sees the text too.
                                          asked->setChapterContent(fetched->chapterContent());
                                          self->setUpPage();
                                          if (fetch == TextAndPlay)
                                              self->playWithChapterModel(asked);
                                      });
}

// Shows the current chapter without touching playback, so it can run while the chapter plays. The
// text may still be empty, when a downloaded chapter opens before its text has come.
void BookListenReaderViewController::setUpPage()
{
    if (!m_chapterModel)
        return;
    m_bookNaviView->title()->setText(m_chapterModel->chapterName());
    // The size the person chose holds for every chapter of this reading.
    setTextFont(m_fontSize);
    m_textView->setPlainText(m_chapterModel->chapterContent());
    m_textView->document()->setDocumentMargin(kTextMargin);
    if (m_isDownloadList) {
        // The picture alone: its title beside it would be cut to one letter.
        QPushButton *download = m_bookUnderView->downloadButton();
        download->setText(QString());
        BookImage::set(download, QStringLiteral("下载—点击.png"));
    }
    showCollectState();
}

// No database, no book or no stored row all count as not collected. m_isCollect and the picture
// are set together so that they agree.
void BookListenReaderViewController::showCollectState()
{
    // A book has one collect state, the one 简介 and 我的→收藏 show.
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    const auto stored = db && m_bookModel ? db->selectBookModelByBookCode(m_bookModel->bookCode()) : nullptr;
    m_isCollect = stored && stored->isCollect() == QLatin1String("Y");
    BookImage::set(m_bookUnderView->collectButton(), m_isCollect ? QStringLiteral("收藏-点击.png") : QStringLiteral("收藏bf.png"));
}

// The one place that turns m_isPlay off. It changes only the flag and the picture; stopping the
// sound is up to the caller.
void BookListenReaderViewController::showNotPlaying()
{
    m_isPlay = false;
    BookImage::set(m_bookUnderView->playButton(), QStringLiteral("播放bf.png"));
}

// The size is kept as well as applied, because setUpPage sets the font again from m_fontSize for
// each chapter.
void BookListenReaderViewController::chooseFontSize(int size)
{
    m_fontSize = size;
    setTextFont(size);
}

void BookListenReaderViewController::setTextFont(int size)
{
    m_textView->setFont(platform::Fonts::named(QStringLiteral("Helvetica"), size));
    m_textView->setProperty("fontSize", size);
}

// Starts a chapter from its beginning with a new engine. The old one goes first, and both sliders
// and clocks return to zero before the audio check, so a chapter without sound does not show the
// last one's figures.
void BookListenReaderViewController::playWithChapterModel(const std::shared_ptr<ChapterModel> &chapter)
{
    if (!chapter)
        return;
    dropEngine();
    m_downloadProgress = 0;
    BookUnderView::setShare(m_bookUnderView->downloadSlider(), 0);
    BookUnderView::setShare(m_bookUnderView->progressSlider(), 0);
    // The clock starts again with the chapter rather than stand at the last one's time.
    m_bookUnderView->currentTimeLabel()->setText(formateTime(0));
    m_bookUnderView->durationLabel()->setText(formateTime(0));
    if (!ChapterDownload::hasAudio(*chapter)) {
        // Nothing to play: say so and show the play mark, not the pause bars over a clock
        // that stands still.
        showNotPlaying();
        showTextMessage(QStringLiteral("没有音频数据"));
        return;
    }
    // The engine is stored and given its delegate before playUrl, because the delegate methods
    // drop reports from any engine but m_musicPlayer. An error raised inside playUrl would
    // otherwise be lost.
    m_musicPlayer = std::make_unique<StreamAudioEngine>(true);
    m_musicPlayer->setDelegate(this);
    const QString file = ChapterDownload::filePath(*chapter);
    // The file on disk decides, not the stored download flag: a chapter marked as downloaded whose
    // file is gone is streamed.
    if (ToolClass::isFileExistAtFilePath(file))
        m_musicPlayer->playUrl(QUrl::fromLocalFile(file));
    else
        m_musicPlayer->playUrl(platform::RequestAddress::fromText(BookReplies::audioAddress(ServerConfig::BookBaseURL(), *chapter)));
    if (m_musicPlayer->playState() == EnginePlayStateError)
        return; // reported as it happened: the play mark stays
    m_isPlay = true;
    BookImage::set(m_bookUnderView->playButton(), QStringLiteral("暂停bf.png"));
    if (m_musicPlayer->player())
        m_musicPlayer->player()->play();
}

// Picks up from whatever state playback is in. Without an engine, or after an error, the chapter
// is built anew; an ended engine is wound back to 0 and resumed; a paused one goes on where it
// stood.
void BookListenReaderViewController::play()
{
    if (m_chapterModel && !ChapterDownload::hasAudio(*m_chapterModel)) {
        showNotPlaying();
        showTextMessage(QStringLiteral("没有音频数据"));
        return;
    }
    if (m_chapterModel && (!m_musicPlayer || m_musicPlayer->playState() == EnginePlayStateError)) {
        // Stopped (the sleep timer) or broken off: the chapter starts again.
        playWithChapterModel(m_chapterModel);
        return;
    }
    m_isPlay = true;
    BookImage::set(m_bookUnderView->playButton(), QStringLiteral("暂停bf.png"));
    if (m_musicPlayer && m_musicPlayer->playState() == EnginePlayStateEnded && m_musicPlayer->player()) {
        // The last chapter played to its end plays again from its start.
        m_musicPlayer->player()->setCurrentTime(0);
        m_musicPlayer->resume();
    } else if (m_musicPlayer && m_musicPlayer->player()) {
        m_musicPlayer->player()->play();
    }
}

// Keeps the engine and its position, which is what lets play go on from the same place; stop gives
// both up.
void BookListenReaderViewController::pause()
{
    showNotPlaying();
    if (m_musicPlayer && m_musicPlayer->player())
        m_musicPlayer->player()->pause();
}

// Ends playback for good, so play has to build a new engine afterwards. It is used on leaving the
// screen, on changing the chapter and by the sleep timer.
void BookListenReaderViewController::stop()
{
    showNotPlaying();
    dropEngine();
    // A sleep timer already counting still fires.
    m_timer = 0;
}

// The delegate is cleared before the teardown, so stopping the engine cannot come back as a report
// of an end or an error. Releasing it leaves m_musicPlayer null at once, which is how play knows
// that it must start anew.
void BookListenReaderViewController::dropEngine()
{
    if (!m_musicPlayer)
        return;
    m_musicPlayer->setDelegate(nullptr);
    m_musicPlayer->toDealloc();
    // Later: the engine may be the one whose end is being reported (the last chapter's end).
    m_musicPlayer.release()->deleteLater();
}

// The index must lie within the book's chapters and the book must be set; the callers check both.
// The chapter is replaced before the request, so the new one is asked for and a late reply for the
// old one no longer matches.
void BookListenReaderViewController::moveTo(qint64 index)
{
    m_index = index;
    m_chapterModel = m_bookModel->chaptersArray().value(index);
    stop();
    requestData();
}

void BookListenReaderViewController::clickLastButton(QAbstractButton *)
{
    if (m_index <= 0) {
        showTextMessage(QStringLiteral("已经是第一曲"));
        return;
    }
    moveTo(m_index - 1);
}

// Serves the button and the end of a chapter alike. Of 5 chapters, index 3 moves to 4; at index 4
// the sum reaches the count and only the message shows. Without a book the count is 0, so moveTo
// is not reached.
void BookListenReaderViewController::nextChapter()
{
    const qint64 count = m_bookModel ? m_bookModel->chaptersArray().size() : 0;
    if (m_index + 1 >= count) {
        showTextMessage(QStringLiteral("没有下一曲了"));
        return;
    }
    moveTo(m_index + 1);
}

void BookListenReaderViewController::clickNextButton(QAbstractButton *)
{
    nextChapter();
}

// Choosing the chapter already playing also goes through moveTo, so it starts again.
void BookListenReaderViewController::selectIndexPath(platform::IndexPath ip)
{
    if (!m_bookModel || ip.row < 0 || ip.row >= m_bookModel->chaptersArray().size())
        return;
    moveTo(ip.row);
}

void BookListenReaderViewController::clickPlayButton(QAbstractButton *)
{
    if (m_isPlay)
        pause();
    else
        play();
}

// Takes the engine's reports of a new state. One error or end can lead to the engine being dropped
// from inside its own call, so nothing here may use the engine after nextChapter.
void BookListenReaderViewController::engineDidChangePlayState(StreamAudioEngine *engine, EnginePlayState state)
{
    if (engine != m_musicPlayer.get())
        return;
    if (state == EnginePlayStatePlaying && engine->downloadState() == EngineDownloadStateIdle) {
        // A file already on disk: all of it can be reached.
        m_downloadProgress = 1;
        BookUnderView::setShare(m_bookUnderView->downloadSlider(), 1);
    }
    if (state == EnginePlayStateError) {
        // Nothing plays (a file gone, an address the server does not have): the play mark.
        showNotPlaying();
        return;
    }
    if (state != EnginePlayStateEnded)
        return;
    // Played to its end: the play mark, and the clock at the start a press plays from.
    showNotPlaying();
    BookUnderView::setShare(m_bookUnderView->progressSlider(), 0);
    m_bookUnderView->currentTimeLabel()->setText(formateTime(0));
    // Comes last because it may replace the chapter and drop the engine. After the last chapter it
    // only shows a message, and the ended engine stays for play to wind back.
    nextChapter();
}

void BookListenReaderViewController::enginePlayCurrentTime(StreamAudioEngine *engine, double current, double duration)
{
    if (engine != m_musicPlayer.get())
        return;
    m_bookUnderView->currentTimeLabel()->setText(formateTime(current));
    m_bookUnderView->durationLabel()->setText(formateTime(duration));
}

void BookListenReaderViewController::enginePlayProgress(StreamAudioEngine *engine, double share)
{
    // The ended chapter's last report (its whole share) comes after the slider went back.
    if (engine == m_musicPlayer.get() && engine->playState() != EnginePlayStateEnded)
        BookUnderView::setShare(m_bookUnderView->progressSlider(), share);
}

// The share is kept in a member as well as shown, because progressSliderValueChanged measures a
// seek against it.
void BookListenReaderViewController::engineDownloadProgress(StreamAudioEngine *engine, double share)
{
    if (engine != m_musicPlayer.get())
        return;
    m_downloadProgress = share;
    BookUnderView::setShare(m_bookUnderView->downloadSlider(), share);
}

// Seeks only within what has arrived. With 0.6 arrived and a length of 200, a slider at 0.5 moves
// to 100, while one at 0.7 is refused and only logged. The limit itself is refused too, so a file
// on disk, with its share of 1, cannot be sent to its very end.
void BookListenReaderViewController::progressSliderValueChanged(QSlider *sender)
{
    const double v = BookUnderView::share(sender);
    if (m_downloadProgress > v && m_musicPlayer && m_musicPlayer->player()) {
        platform::AudioPlayer *player = m_musicPlayer->player();
        player->setCurrentTime(v * player->duration());
        return;
    }
    qCDebug(lcReader, "超了,%f,%f", m_downloadProgress, v);
}

void BookListenReaderViewController::clickBzButton(QAbstractButton *) { chooseFontSize(18); }
void BookListenReaderViewController::clickDButton(QAbstractButton *) { chooseFontSize(20); }
void BookListenReaderViewController::clickZdButton(QAbstractButton *) { chooseFontSize(22); }
void BookListenReaderViewController::clickCdButton(QAbstractButton *) { chooseFontSize(24); }

// Bringing the bars back leaves the choosers and the catalogue closed; hiding the bars closes
// those as well, so none is left standing without the bar that opens it.
void BookListenReaderViewController::clickTextView()
{
    if (m_bookNaviView->isHidden()) {
        m_bookNaviView->show();
        m_bookUnderView->show();
        return;
    }
    for (QWidget *v : {static_cast<QWidget *>(m_bookNaviView), static_cast<QWidget *>(m_bookUnderView),
                       static_cast<QWidget *>(m_fontView), static_cast<QWidget *>(m_timeView),
                       static_cast<QWidget *>(m_cateTableView)})
        v->hide();
}

// Closes the other two and turns the chosen one over, so a second press on the same button closes
// it again. Raising it puts it above its siblings.
void BookListenReaderViewController::showOnly(QWidget *chooser)
{
    for (QWidget *v : {static_cast<QWidget *>(m_fontView), static_cast<QWidget *>(m_timeView),
                       static_cast<QWidget *>(m_cateTableView)}) {
        if (v == chooser) {
            v->setVisible(v->isHidden());
            v->raise();
        } else {
            v->hide();
        }
    }
}

void BookListenReaderViewController::clickTimeButton(QAbstractButton *) { showOnly(m_timeView); }
void BookListenReaderViewController::clickFontButton(QAbstractButton *) { showOnly(m_fontView); }
void BookListenReaderViewController::clickCatelogueButton(QAbstractButton *) { showOnly(m_cateTableView); }

void BookListenReaderViewController::clickBackButton(QAbstractButton *)
{
    if (auto *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void BookListenReaderViewController::startTimerWithSelectedButton(QAbstractButton *selected)
{
    if (!selected) {
        showTextMessage(QStringLiteral("请选择时间"));
        return;
    }
    // A button without the property reads as tag 0, which means 900 seconds. The scheduler is
    // given milliseconds, so tag 1 becomes 1800000.
    const int seconds = sleepSecondsForTag(selected->property("tag").toInt());
    QPointer<BookListenReaderViewController> self(this);
    m_timer = platform::Scheduler::instance().after(seconds * 1000, this, [self] {
        if (self)
            self->stop();
    });
    showTextMessage(QStringLiteral("定时成功"));
}

// Collects but never takes back: for a book already collected it only says so.
void BookListenReaderViewController::clickCollectButton(QAbstractButton *)
{
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    if (!db || !m_bookModel || !m_chapterModel)
        return;
    const auto plan = BookTableWrites::perform(*db, BookTableWrites::Event::ReaderCollect, *m_bookModel, m_chapterModel.get(), m_index);
    if (plan.alreadyCollected) {
        BookFlash::show(QStringLiteral("已收藏"));
        return;
    }
    // Set directly after the write, without reading the database again; showCollectState reads it
    // when the next chapter's page is filled.
    m_isCollect = true;
    BookImage::set(m_bookUnderView->collectButton(), QStringLiteral("收藏-点击.png"));
    BookFlash::show(QStringLiteral("收藏成功"));
}

// Hands over the current chapter and its index. Unlike the detail page it asks for no call at the
// end, so the reader does not redraw itself when the download is done.
void BookListenReaderViewController::clickDownloadButton(QAbstractButton *)
{
    ChapterDownload::start(m_bookModel, m_chapterModel, BookTableWrites::Event::ReaderDownloadDone, m_index);
}
