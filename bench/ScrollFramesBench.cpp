// Scrolling as a person meets it: four lists in a real window on an X display (the book
// shop, a channel of the area news with its pictures, an article's comments and the
// audio-book reader's text), each dragged and turned with the wheel by input that goes
// through the X server as a mouse's does (the XTest extension, sent from a thread of its
// own at a person's pace whatever the application is doing), every frame of the window
// timed as it goes out. A measured run, not a Google Benchmark: one line per gesture and
// run, then the medians.
//
// A frame is a flush of the window's backing store. In Qt Widgets every repaint of a window
// is one UpdateRequest event to its top-level widget, whose handling paints the dirty widgets
// into the backing store and hands the pixels to the X server; the application object times
// the handling of those events (a frame's time is when it returns) and reads the list's
// content offset then: what that frame showed. The pointer's path is known (the input thread
// keeps the time of every event it sent), so each frame tells how far behind the pointer the
// content was: the time since the pointer was where the frame shows the content (the lag),
// and the pixels between them.
//
//   Xvfb :66 -screen 0 1024x768x24 &
//   DISPLAY=:66 QT_QPA_PLATFORM=xcb taskset -c 6,7 bench/bench_ScrollFramesBench [--runs=5]
//       [--screen=books|news|comments|reader] [--reader-without-drag]
//
// --reader-without-drag takes the reader's drag follower off its text, as the reader was
// before it had one (the figures before the change, from the same build).
#include "books/BookListenReaderViewController.h"
#include "books/BookStoreViewController.h"
#include "core/BaseNavigationController.h"
#include "core/BaseViewController.h"
#include "data/ServerConfig.h"
#include "model/BookListenModel.h"
#include "news/NewsTableView.h"
#include "news/NewsViewController.h"
#include "news/ReviewListViewController.h"

#include "devserver/DevServer.h"
#include "devserver/Reply.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollAreaDragger.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QEventLoop>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point origin, Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t - origin).count();
}

// ---- Input through the X server ---------------------------------------------------------

// The few Xlib and XTest calls needed, opened at run time (the XTest library has no
// development files here, and the benchmark must not add a build dependency for them).
struct XTest {
    struct Display;
    Display *(*openDisplay)(const char *) = nullptr;
    int (*closeDisplay)(Display *) = nullptr;
    int (*flush)(Display *) = nullptr;
    int (*fakeMotion)(Display *, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display *, unsigned int, int, unsigned long) = nullptr;

    bool load()
    {
        void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        void *xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (!x11 || !xtst)
            return false;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(x11, "XCloseDisplay"));
        flush = reinterpret_cast<decltype(flush)>(dlsym(x11, "XFlush"));
        fakeMotion = reinterpret_cast<decltype(fakeMotion)>(dlsym(xtst, "XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<decltype(fakeButton)>(dlsym(xtst, "XTestFakeButtonEvent"));
        return openDisplay && closeDisplay && flush && fakeMotion && fakeButton;
    }
};

// One event of a gesture: when (ms after the gesture's start), what, and where (root
// window coordinates).
struct InputStep {
    enum Kind { Move, Press, Release, WheelDown } kind;
    double atMs;
    QPoint at;
};

// What was sent, and when (ms after the gesture's start, as actually sent).
struct SentStep {
    InputStep step;
    double sentMs;
};

// Plays the steps on a connection of its own from a thread of its own, each at its time.
class InputPlayer {
public:
    explicit InputPlayer(const XTest &x) : m_x(x) {}
    void play(const std::vector<InputStep> &steps, Clock::time_point origin)
    {
        m_done = false;
        m_sent.clear();
        m_thread = std::thread([this, steps, origin] {
            XTest::Display *d = m_x.openDisplay(nullptr);
            if (!d) {
                m_done = true;
                return;
            }
            for (const InputStep &s : steps) {
                std::this_thread::sleep_until(origin + std::chrono::microseconds(qint64(s.atMs * 1000)));
                // Timed before it goes: the application may have drawn it before this thread
                // runs again.
                const double sentMs = msSince(origin, Clock::now());
                switch (s.kind) {
                case InputStep::Move: m_x.fakeMotion(d, -1, s.at.x(), s.at.y(), 0); break;
                case InputStep::Press: m_x.fakeButton(d, 1, 1, 0); break;
                case InputStep::Release: m_x.fakeButton(d, 1, 0, 0); break;
                case InputStep::WheelDown:
                    // Button 5 is the wheel turned towards the person: the content moves up.
                    m_x.fakeButton(d, 5, 1, 0);
                    m_x.fakeButton(d, 5, 0, 0);
                    break;
                }
                m_x.flush(d);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_sent.push_back({s, sentMs});
            }
            m_x.closeDisplay(d);
            m_done = true;
        });
    }
    bool done() const { return m_done; }
    std::vector<SentStep> finish()
    {
        m_thread.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }

private:
    const XTest &m_x;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
    std::vector<SentStep> m_sent;
};

// ---- Frames of the window ---------------------------------------------------------------

struct Frame {
    double startMs; // the update request's handling began
    double endMs;   // the backing store was flushed
    int offset;     // the content offset the frame showed
    int paints;     // widgets painted for it
};

// Times every repaint of a top-level widget that painted something (see the file's head).
class FrameApplication : public QApplication {
public:
    using QApplication::QApplication;

    void record(Clock::time_point origin, std::function<int()> offset)
    {
        m_origin = origin;
        m_offset = std::move(offset);
        m_frames.clear();
        m_slow.clear();
        m_recording = true;
    }
    std::vector<Frame> stop()
    {
        m_recording = false;
        return m_frames;
    }
    // Events of the main loop whose handling took longer than a frame while recording: what
    // kept a frame from going out in time.
    struct SlowEvent {
        double startMs;
        double ms;
        int type;
        QByteArray receiver;
    };
    const std::vector<SlowEvent> &slowEvents() const { return m_slow; }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_recording && m_depth == 0) {
            const Clock::time_point start = Clock::now();
            ++m_depth;
            const bool result = notify(receiver, event);
            --m_depth;
            const double ms = msSince(start, Clock::now());
            if (ms > 1000.0 / 60)
                m_slow.push_back({msSince(m_origin, start), ms, int(event->type()), receiver->metaObject()->className()});
            return result;
        }
        if (event->type() == QEvent::Paint) {
            ++m_paints;
            return QApplication::notify(receiver, event);
        }
        if (!m_recording || event->type() != QEvent::UpdateRequest || !receiver->isWidgetType()
            || !static_cast<QWidget *>(receiver)->isWindow())
            return QApplication::notify(receiver, event);
        const int paintsBefore = m_paints;
        const double start = msSince(m_origin, Clock::now());
        const bool result = QApplication::notify(receiver, event);
        if (m_paints > paintsBefore)
            m_frames.push_back({start, msSince(m_origin, Clock::now()), m_offset(), m_paints - paintsBefore});
        return result;
    }

private:
    Clock::time_point m_origin;
    std::function<int()> m_offset;
    std::vector<Frame> m_frames;
    std::vector<SlowEvent> m_slow;
    int m_depth = 0;
    bool m_recording = false;
    int m_paints = 0;
};

// Waits as an application does, asleep in its event loop (a busy loop would take the core
// the input thread and the X server's reader need), looking every 10 ms.
bool waitUntil(const std::function<bool()> &done, int ms = 30000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- The screens ------------------------------------------------------------------------

// A screen ready to be scrolled: the widget the pointer goes over and how far its content
// has moved (the offset, in pixels).
struct Screen {
    QWidget *surface = nullptr;
    std::function<int()> offset;
    std::function<int()> maximumOffset;
};

platform::Window *window() { return platform::Application::sharedApplication().window(); }

void showRoot(platform::ViewController *root)
{
    window()->setRootViewController(root);
    window()->show();
}

bool noProgressShown()
{
    for (auto *hud : window()->findChildren<platform::ProgressHUD *>())
        if (hud->isVisible() && hud->objectName() != QLatin1String("textToast"))
            return false;
    return true;
}

Screen tableScreen(platform::TableView *table)
{
    return {table, [table] { return table->contentOffset().y(); }, [table] { return table->maximumOffset().y(); }};
}

Screen openBooks()
{
    auto *shop = new BookStoreViewController;
    showRoot(new BaseNavigationController(shop));
    if (!waitUntil([&] { return shop->bookList().size() >= 10 && noProgressShown(); }))
        return {};
    return tableScreen(shop->tableView());
}

Screen openNews()
{
    auto *home = new NewsViewController;
    home->setAreaId(QStringLiteral("12"));
    home->setAreaName(QStringLiteral("西湖区"));
    showRoot(new BaseNavigationController(home));
    if (!waitUntil([&] { return home->newsTableView() && home->newsTableView()->articles().size() >= 10 && noProgressShown(); }))
        return {};
    return tableScreen(home->newsTableView());
}

Screen openComments()
{
    auto *list = new ReviewListViewController;
    list->setArticleId(QStringLiteral("111018")); // the demo article with 25 comments
    showRoot(new BaseNavigationController(list));
    if (!waitUntil([&] { return list->reviewArray().size() >= 10 && noProgressShown(); }))
        return {};
    return tableScreen(list->tableView());
}

bool g_readerWithoutDrag = false;

// A chapter as long as a real one (the demo's are a few lines): forty paragraphs.
void serveLongChapter(devserver::DevServer &server)
{
    QString text = QStringLiteral("小松鼠找朋友 第1章 初到森林\n\n");
    for (int i = 1; i <= 40; ++i)
        text += QStringLiteral("第%1段。小松鼠搬到新森林的第一天，树叶沙沙地响，它抱着橡果在枝头张望，"
                               "想找一位愿意和它一起分享橡果、一起过冬的新朋友。\n")
                    .arg(i);
    server.setReply(QStringLiteral("book"), QStringLiteral("GET"), QStringLiteral("/velt_book/book/getChapterContentToInterface.action"),
                    devserver::Reply::json(QVariantMap{{"chapterCode", "B001-C01"}, {"chapterName", "初到森林"},
                                                       {"bookCode", "B001"}, {"chapterContent", text}}));
}

Screen openReader()
{
    auto book = std::make_shared<BookListenModel>();
    book->setBookCode(QStringLiteral("B001"));
    book->setBookName(QStringLiteral("书B001"));
    for (int i = 1; i <= 3; ++i) {
        auto chapter = std::make_shared<ChapterModel>();
        chapter->setChapterCode(QStringLiteral("B001-C%1").arg(i, 2, 10, QLatin1Char('0')));
        chapter->setChapterName(QStringLiteral("第%1章").arg(i));
        chapter->setBookCode(QStringLiteral("B001"));
        chapter->setAudioUrl(QStringLiteral("upload/audio/chapter-%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
        book->chaptersArray().append(chapter);
    }
    // Pushed over a page of the tab's stack, as the book's detail page pushes it.
    auto *page = new BaseViewController;
    auto *tabs = new platform::TabBarController;
    tabs->setViewControllers({new BaseNavigationController(page)});
    showRoot(tabs);
    spin(200);
    auto *reader = new BookListenReaderViewController;
    reader->setBookModel(book);
    reader->setChapterModel(book->chaptersArray().first());
    reader->setIndex(0);
    page->navigationController()->pushViewController(reader, false);
    QTextEdit *text = nullptr;
    if (!waitUntil([&] {
            text = reader->textView();
            return text && text->verticalScrollBar()->maximum() > 0 && noProgressShown();
        }))
        return {};
    // The reader as it was before its text followed a drag, for the figures before and after.
    if (g_readerWithoutDrag)
        qDeleteAll(text->findChildren<platform::ScrollAreaDragger *>());
    QScrollBar *bar = text->verticalScrollBar();
    return {text->viewport(), [bar] { return bar->value(); }, [bar] { return bar->maximum(); }};
}

// ---- Gestures and their figures ---------------------------------------------------------

struct Figures {
    double fps = 0;          // frames that moved the content, per second of movement
    double startMs = 0;      // first move (or notch) to the first frame that moved
    double medianLagMs = 0;  // per frame: since the pointer was where the content shows it
    double maxLagMs = 0;
    double medianBehindPx = 0; // per frame: between the pointer and the content then
    double catchUpMs = -1;   // last move (or notch) to the frame that shows where it ended (-1: never)
    double medianPaints = 0; // widgets painted per frame
    double maxPaintMs = 0;   // the longest frame's painting and flush
    int frames = 0;
    int moved = 0;           // how far the content went, against the pointer's travel
    int wanted = 0;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The figures of a gesture whose k-th step of travel (moves or notches, in order) asked the
// content to be wantedAt[k] pixels from where it started, sent at sentAt[k].
Figures figures(const std::vector<Frame> &frames, int startOffset, const std::vector<double> &sentAt,
                const std::vector<int> &wantedAt)
{
    Figures f;
    if (sentAt.empty())
        return f;
    f.wanted = wantedAt.back();
    std::vector<double> lags, behind, paints;
    double first = -1, last = -1;
    int previous = startOffset;
    for (const Frame &frame : frames) {
        const int moved = frame.offset - startOffset;
        if (frame.offset == previous || moved <= 0)
            continue;
        previous = frame.offset;
        ++f.frames;
        paints.push_back(frame.paints);
        f.maxPaintMs = std::max(f.maxPaintMs, frame.endMs - frame.startMs);
        if (first < 0) {
            first = frame.endMs;
            f.startMs = frame.endMs - sentAt.front();
        }
        last = frame.endMs;
        // The first step that asked for at least this much travel.
        size_t k = 0;
        while (k + 1 < wantedAt.size() && wantedAt[k] < moved)
            ++k;
        lags.push_back(frame.endMs - sentAt[k]);
        // Where the pointer had asked the content to be when the frame went out.
        size_t now = 0;
        while (now + 1 < sentAt.size() && sentAt[now + 1] <= frame.endMs)
            ++now;
        behind.push_back(std::max(0, wantedAt[now] - moved));
        f.moved = moved;
        if (moved >= f.wanted && f.catchUpMs < 0)
            f.catchUpMs = frame.endMs - sentAt.back();
    }
    if (f.frames > 1 && last > first)
        f.fps = (f.frames - 1) * 1000.0 / (last - first);
    f.medianLagMs = median(lags);
    f.maxLagMs = lags.empty() ? 0 : *std::max_element(lags.begin(), lags.end());
    f.medianBehindPx = median(behind);
    f.medianPaints = median(paints);
    return f;
}

constexpr double kMoveMs = 1000.0 / 60; // a mouse reports at 60 Hz
constexpr double kNotchMs = 40;         // a quick turn of the wheel: 25 notches a second

// Plays the script over the screen and records the window's frames until it has been
// still for 800 ms after the last event.
struct Played {
    int startOffset;
    std::vector<Frame> frames;
    std::vector<SentStep> sent;
};
Played play(FrameApplication &app, const XTest &x, const Screen &screen, const std::vector<InputStep> &script)
{
    Played out;
    out.startOffset = screen.offset();
    const Clock::time_point origin = Clock::now() + std::chrono::milliseconds(20);
    InputPlayer player(x);
    app.record(origin, screen.offset);
    player.play(script, origin);
    waitUntil([&] { return player.done(); }, 30000);
    spin(800);
    out.frames = app.stop();
    out.sent = player.finish();
    return out;
}

Figures drag(FrameApplication &app, const XTest &x, const Screen &screen)
{
    const int travel = qBound(0, screen.maximumOffset() - screen.offset() - 20, 360);
    const int steps = travel / 10;
    const QPoint from = screen.surface->mapToGlobal(QPoint(screen.surface->width() / 2, screen.surface->height() - 40));
    std::vector<InputStep> script{{InputStep::Move, 0, from}, {InputStep::Press, 150, from}};
    for (int k = 1; k <= steps; ++k)
        script.push_back({InputStep::Move, 150 + k * kMoveMs, from - QPoint(0, k * 10)});
    script.push_back({InputStep::Release, 150 + steps * kMoveMs + 300, from - QPoint(0, steps * 10)});
    const Played played = play(app, x, screen, script);
    std::vector<double> sentAt;
    std::vector<int> wantedAt;
    for (const SentStep &s : played.sent)
        if (s.step.kind == InputStep::Move && s.step.at.y() < from.y()) {
            sentAt.push_back(s.sentMs);
            wantedAt.push_back(from.y() - s.step.at.y());
        }
    return figures(played.frames, played.startOffset, sentAt, wantedAt);
}

Figures wheel(FrameApplication &app, const XTest &x, const Screen &screen, int notches)
{
    const QPoint at = screen.surface->mapToGlobal(QPoint(screen.surface->width() / 2, screen.surface->height() / 2));
    std::vector<InputStep> script{{InputStep::Move, 0, at}};
    for (int k = 0; k < notches; ++k)
        script.push_back({InputStep::WheelDown, 150 + k * kNotchMs, at});
    const Played played = play(app, x, screen, script);
    // A notch's travel is the widget's own (a table's 60 pixels, a text's three lines): the
    // whole turn's travel shared out over its notches.
    const int perNotch = notches > 0 ? (screen.offset() - played.startOffset) / notches : 0;
    std::vector<double> sentAt;
    std::vector<int> wantedAt;
    for (const SentStep &s : played.sent)
        if (s.step.kind == InputStep::WheelDown) {
            sentAt.push_back(s.sentMs);
            wantedAt.push_back(perNotch * int(sentAt.size()));
        }
    return figures(played.frames, played.startOffset, sentAt, wantedAt);
}

void printFigures(const char *screen, const char *gesture, int run, const Figures &f)
{
    std::printf("%-8s %-5s run %d: %5.1f frames/s, first frame %6.1f ms, lag median %5.1f ms max %6.1f ms, "
                "behind %3.0f px, caught up %6.1f ms after the last input, %2d frames (%2.0f widgets painted "
                "each, the longest in %4.1f ms), moved %d of %d px\n",
                screen, gesture, run, f.fps, f.startMs, f.medianLagMs, f.maxLagMs, f.medianBehindPx, f.catchUpMs,
                f.frames, f.medianPaints, f.maxPaintMs, f.moved, f.wanted);
    std::fflush(stdout);
}

void printSlowEvents(const FrameApplication &app)
{
    for (const FrameApplication::SlowEvent &e : app.slowEvents())
        std::printf("    an event of type %d to %s took %.1f ms at %.0f ms\n", e.type, e.receiver.constData(), e.ms,
                    e.startMs);
}

struct Home {
    QTemporaryDir dir;
    explicit Home(const devserver::DevServer &server)
    {
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(dir.path());
        platform::ApplicationHome::ensureLayout();
        using Role = ServerConfig::Role;
        for (Role role : {Role::CMS, Role::OA, Role::Education, Role::Card, Role::Book, Role::MainSite, Role::Store,
                          Role::StoreLookup, Role::Push, Role::Geocoder})
            ServerConfig::setHost(role, QStringLiteral("http://127.0.0.1:%1").arg(server.port(ServerConfig::roleName(role))));
    }
    ~Home()
    {
        window()->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::SharedInstances::resetAll();
        platform::ApplicationHome::setPath(QString());
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    int runs = 5;
    QString only;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = qMax(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--screen=", 9) == 0)
            only = QString::fromLatin1(argv[i] + 9);
        else if (std::strcmp(argv[i], "--reader-without-drag") == 0)
            g_readerWithoutDrag = true;
    }
    XTest x;
    if (!x.load()) {
        std::fprintf(stderr, "libX11.so.6 and libXtst.so.6 are needed to send input through the X server\n");
        return 1;
    }
    FrameApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "run on an X display (QT_QPA_PLATFORM=xcb, DISPLAY set)\n");
        return 1;
    }
    platform::Reachability::setForcedStatus(platform::Reachability::ReachableViaWiFi);
    devserver::DevServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "devserver: %s\n", qPrintable(error));
        return 1;
    }

    struct Case {
        const char *name;
        Screen (*open)();
    };
    const Case cases[] = {{"books", openBooks}, {"news", openNews}, {"comments", openComments}, {"reader", openReader}};
    struct Summary {
        const char *screen;
        const char *gesture;
        std::vector<Figures> runs;
    };
    std::vector<Summary> summaries;
    for (const Case &c : cases) {
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        Summary dragged{c.name, "drag", {}}, turned{c.name, "wheel", {}};
        for (int run = 1; run <= runs; ++run) {
            Home home(server);
            if (c.open == openReader)
                serveLongChapter(server);
            const Screen screen = c.open();
            if (!screen.surface) {
                std::fprintf(stderr, "%s: the screen did not open\n", c.name);
                return 1;
            }
            // Pictures arrive and the first paints settle before the gestures.
            spin(1500);
            const Figures d = drag(app, x, screen);
            printFigures(c.name, "drag", run, d);
            printSlowEvents(app);
            dragged.runs.push_back(d);
            spin(300);
            // Back to the top for the wheel, as many notches as the list has room for.
            const int room = screen.maximumOffset();
            if (auto *table = qobject_cast<platform::TableView *>(screen.surface))
                table->setContentOffset(QPoint(0, 0));
            else if (auto *text = qobject_cast<QTextEdit *>(screen.surface->parentWidget()))
                text->verticalScrollBar()->setValue(0);
            spin(300);
            const int notches = qBound(1, (room - 20) / 60, 15);
            const Figures w = wheel(app, x, screen, notches);
            printFigures(c.name, "wheel", run, w);
            printSlowEvents(app);
            turned.runs.push_back(w);
        }
        summaries.push_back(dragged);
        summaries.push_back(turned);
    }
    std::printf("\nmedians of %d runs:\n", runs);
    for (const Summary &s : summaries) {
        auto med = [&](double Figures::*field) {
            std::vector<double> v;
            for (const Figures &f : s.runs)
                v.push_back(f.*field);
            return median(v);
        };
        Figures m;
        m.fps = med(&Figures::fps);
        m.startMs = med(&Figures::startMs);
        m.medianLagMs = med(&Figures::medianLagMs);
        m.maxLagMs = med(&Figures::maxLagMs);
        m.medianBehindPx = med(&Figures::medianBehindPx);
        m.catchUpMs = med(&Figures::catchUpMs);
        m.medianPaints = med(&Figures::medianPaints);
        m.maxPaintMs = med(&Figures::maxPaintMs);
        m.frames = s.runs.empty() ? 0 : s.runs.back().frames;
        m.moved = s.runs.empty() ? 0 : s.runs.back().moved;
        m.wanted = s.runs.empty() ? 0 : s.runs.back().wanted;
        printFigures(s.screen, s.gesture, 0, m);
    }
    server.stop();
    return 0;
}
