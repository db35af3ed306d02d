// The first web page of a run as a person sees it, in a real window on an X server (a
// virtual display: Xvfb): a tap opens a screen holding a web page (it slides in, the
// loading overlay "正在加载" turns over it) and the page appears. A measured run, not a
// Google Benchmark. For each page: the time from the tap to the page shown, and the longest
// time in between that the window went without a new frame.
//
// Frames are counted from outside the application's interface thread, as the X server
// receives them: a thread of the benchmark with a connection of its own asks the server's
// DAMAGE extension for every change drawn into the window (each flush of the window's
// backing store is one), and after each one reads a pixel of the page's area back from the
// server, which turns to the page's own colour when the page is shown. So a window that
// stands still is seen as a person sees it, whatever the event loop did meanwhile.
//
// Each run is a process of its own (the first page of a process is the one that opens and
// starts the engine), started by this program in turn; the figures are their medians.
//
// With --sandbox=on the engine runs with its sandbox, as for everyone who runs the application
// as an ordinary user (the run must be made by one: bench/README.md says how); off, the
// default, as the test suite runs it as root. Each run reads the sandbox back from the
// engine's processes while its first page is open and fails when it is not what was asked.
//
//   DISPLAY=:N bench/bench_FirstWebPageBench [--runs=5] [--pages=5] [--sandbox=on|off]
#include "EngineSandbox.h"
#include "WebPageBench.h"

#include "devserver/DevServer.h"

#include "platform/app/Application.h"
#include "platform/app/SharedInstances.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebPageBackend.h"
#include "platform/ui/WebPageBackendLoader.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

qint64 nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// The page's colour and where it is read back (in the window, below the overlay's box).
constexpr int kProbeX = 160;
constexpr int kProbeY = 500;

// The window's frames as the X server gets them, on a thread and a connection of its own.
class FrameWatch {
public:
    ~FrameWatch() { stop(); }

    bool start(xcb_window_t window, QString *error)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection)) {
            *error = QStringLiteral("cannot connect to the X server");
            return false;
        }
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present) {
            *error = QStringLiteral("the X server has no DAMAGE extension");
            return false;
        }
        m_firstEvent = damage->first_event;
        free(xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        m_window = window;
        const xcb_damage_damage_t id = xcb_generate_id(m_connection);
        // Every drawing into the window, one event each (no region kept to subtract).
        xcb_damage_create(m_connection, id, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(m_connection);
        m_thread = std::thread([this] { run(); });
        return true;
    }

    void stop()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }

    // From now on: frames are kept and the page is looked for.
    void markTap(qint64 tapNs)
    {
        std::lock_guard lock(m_mutex);
        m_frames.clear();
        m_tapNs = tapNs;
        m_shownNs = 0;
    }
    qint64 shownNs() const { return m_shownNs.load(); }
    // The frames from the tap to the page shown.
    std::vector<qint64> frames() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }

private:
    void run()
    {
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (!m_stopping) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                if (xcb_connection_has_error(m_connection))
                    return;
                poll(&fd, 1, 20);
                continue;
            }
            const qint64 at = nowNs();
            const bool isDamage = (event->response_type & 0x7f) == m_firstEvent + XCB_DAMAGE_NOTIFY;
            free(event);
            if (!isDamage)
                continue;
            bool looking = false;
            {
                std::lock_guard lock(m_mutex);
                if (m_tapNs && !m_shownNs) {
                    m_frames.push_back(at);
                    looking = true;
                }
            }
            if (looking && pageColourShown())
                m_shownNs = at;
        }
    }

    bool pageColourShown()
    {
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, kProbeX, kProbeY, 1, 1, ~0u), nullptr);
        if (!image)
            return false;
        bool green = false;
        if (xcb_get_image_data_length(image) >= 4) {
            const uint8_t *bgrx = xcb_get_image_data(image);
            green = bgrx[0] == 0x00 && bgrx[1] == 0xff && bgrx[2] == 0x00;
        }
        free(image);
        return green;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    uint8_t m_firstEvent = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::vector<qint64> m_frames;
    qint64 m_tapNs = 0;
    std::atomic<qint64> m_shownNs{0};
};

// A screen holding a web page, as the application's article and detail screens are: the
// page fills it, and the loading overlay shows from the load's start to its end.
class PageScreen : public platform::ViewController, public platform::WebViewDelegate {
public:
    explicit PageScreen(QUrl url) : m_url(std::move(url)) { setTitle(QStringLiteral("新闻详情")); }

    void viewDidLoad() override
    {
        platform::ViewController::viewDidLoad();
        const QSize screen = platform::Application::sharedApplication().screenSize();
        m_web = new platform::WebView(view());
        m_web->setGeometry(0, 0, screen.width(), screen.height() - platform::NavigationBar::kHeight);
        m_web->setDelegate(this);
        m_web->loadRequest(m_url);
    }
    void webViewDidStartLoad(platform::WebView *) override
    {
        if (m_hud)
            return;
        m_hud = platform::ProgressHUD::showHUDAddedTo(view(), true);
        m_hud->setLabelText(QStringLiteral("正在加载"));
        m_hud->setDimBackground(false);
    }
    void webViewDidFinishLoad(platform::WebView *) override { hideHUD(); }
    void didFailLoadWithError(platform::WebView *, const QString &) override { hideHUD(); }

private:
    void hideHUD()
    {
        if (m_hud)
            m_hud->hide(false);
        m_hud = nullptr;
    }
    QUrl m_url;
    QPointer<platform::WebView> m_web;
    QPointer<platform::ProgressHUD> m_hud;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One run: the pages opened and closed in turn in this process. Prints one line a page and
// a last line "RUN shown gap shown gap ..." for the parent.
struct Options {
    int runs = 5;
    int pages = 5;
    bool sandbox = false;
    bool ahead = true;    // the list starts the engine ahead (where it keeps its zygotes)
    int tapAfterMs = -1;  // the tap that long after the list showed; by default once the
                          // engine is ready ahead, or after a second where nothing is ahead
};

int oneRun(int argc, char **argv, const Options &options)
{
    const int pages = options.pages;
    const bool sandbox = options.sandbox;
    QApplication app(argc, argv);
    devserver::DevServer server;
    const QUrl url = webbench::serveGreenPage(server);
    if (url.isEmpty())
        return 1;

    // The list the page is tapped from: a page is one tap away from it, as from the
    // application's lists of articles.
    auto *root = new platform::ViewController;
    root->setTitle(QStringLiteral("新闻"));
    if (options.ahead)
        platform::WebView::prepareEngineAhead(root->view());
    auto *nav = new platform::NavigationController(root);
    platform::Window *window = platform::Application::sharedApplication().window();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // While the list stands there: when the engine is ready (started ahead where it keeps its
    // zygotes) and the interface thread's longest stop meanwhile, which a person who scrolled
    // the list just then would feel.
    const qint64 listShown = nowNs();
    qint64 lastTurn = listShown, longestStop = 0, readyNs = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = nowNs();
        longestStop = std::max(longestStop, now - lastTurn);
        lastTurn = now;
        if (!readyNs && platform::WebPageBackendLoader::isReady())
            readyNs = now;
    });
    turns.start(5);
    const bool startsAhead = options.ahead && platform::webEngineKeepsZygotes();
    if (options.tapAfterMs >= 0)
        webbench::runFor(options.tapAfterMs);
    else if (startsAhead && webbench::runUntil([&] { return readyNs != 0; }, 20000, 10))
        webbench::runFor(500);
    else
        webbench::runFor(1000);
    turns.stop();
    const double tapAfterMs = double(nowNs() - listShown) / 1e6;
    std::printf("LIST %.1f %.1f %.1f\n", readyNs ? double(readyNs - listShown) / 1e6 : -1.0, double(longestStop) / 1e6,
                tapAfterMs);

    FrameWatch watch;
    QString error;
    if (!watch.start(xcb_window_t(window->winId()), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("RUN");
    QString lines;
    for (int page = 1; page <= pages; ++page) {
        // The tap: the screen is made and pushed, as a tapped row pushes its screen.
        const qint64 tap = nowNs();
        watch.markTap(tap);
        nav->pushViewController(new PageScreen(url), true);
        if (!webbench::runUntil([&] { return watch.shownNs() != 0; }, 60000, 10)) {
            std::fprintf(stderr, "page %d was not shown\n", page);
            return 1;
        }
        const qint64 shown = watch.shownNs();
        qint64 longest = 0, previous = tap;
        int frames = 0;
        for (qint64 frame : watch.frames()) {
            if (frame > shown)
                break;
            longest = std::max(longest, frame - previous);
            previous = frame;
            ++frames;
        }
        const double shownMs = double(shown - tap) / 1e6, gapMs = double(longest) / 1e6;
        std::printf(" %.1f %.1f", shownMs, gapMs);
        lines += QStringLiteral("page %1: shown %2 ms after the tap; longest time without a frame %3 ms (%4 "
                                "frames drawn)\n")
                     .arg(page)
                     .arg(shownMs, 0, 'f', 0)
                     .arg(gapMs, 0, 'f', 0)
                     .arg(frames);
        webbench::runFor(500);
        if (page == 1) {
            bool seen = false;
            const QString seenLine = webbench::sandboxSeen(&seen);
            lines += seenLine + QLatin1Char('\n');
            if (seen != sandbox) {
                std::fprintf(stderr, "the sandbox was asked %s and is %s\n", sandbox ? "on" : "off", qPrintable(seenLine));
                return 1;
            }
        }
        nav->popViewControllerAnimated(false);
        webbench::runFor(1500);
    }
    std::printf("\n%s", qPrintable(lines));
    std::fflush(stdout);
    watch.stop();
    // The window and the rest of the shared instances go while the application object is
    // still there.
    platform::SharedInstances::resetAll();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    bool child = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            options.runs = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--pages=", 8) == 0)
            options.pages = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--tap-after=", 12) == 0)
            options.tapAfterMs = std::max(0, std::atoi(argv[i] + 12));
        else if (std::strcmp(argv[i], "--no-ahead") == 0)
            options.ahead = false;
        else if (std::strcmp(argv[i], "--one-run") == 0)
            child = true;
    }
    const int runs = options.runs, pages = options.pages;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display (DISPLAY=:N, e.g. Xvfb)\n");
        return 1;
    }
    if (!webbench::chooseSandbox(argc, argv, &options.sandbox))
        return 1;
    const bool sandbox = options.sandbox;
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("no_proxy", "127.0.0.1,localhost");
    if (child)
        return oneRun(argc, argv, options);

    QCoreApplication app(argc, argv);
    std::vector<double> firstShown, firstGap, laterShown, laterGap, readyAhead, listStop, tapAfter;
    for (int run = 1; run <= runs; ++run) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral("--one-run"), QStringLiteral("--pages=%1").arg(pages),
                              sandbox ? QStringLiteral("--sandbox=on") : QStringLiteral("--sandbox=off")};
        if (!options.ahead)
            arguments << QStringLiteral("--no-ahead");
        if (options.tapAfterMs >= 0)
            arguments << QStringLiteral("--tap-after=%1").arg(options.tapAfterMs);
        process.start(QCoreApplication::applicationFilePath(), arguments);
        if (!process.waitForFinished(300000) || process.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", run);
            return 1;
        }
        const QList<QByteArray> out = process.readAllStandardOutput().split('\n');
        std::printf("run %d:\n", run);
        std::vector<double> figures;
        for (const QByteArray &line : out) {
            if (line.startsWith("LIST")) {
                const QList<QByteArray> words = line.mid(4).simplified().split(' ');
                if (words.value(0).toDouble() >= 0)
                    readyAhead.push_back(words.value(0).toDouble());
                listStop.push_back(words.value(1).toDouble());
                tapAfter.push_back(words.value(2).toDouble());
                std::printf("  the list: engine ready %s, the interface thread's longest stop %.0f ms, the tap %.0f ms "
                            "after the list showed\n",
                            words.value(0).toDouble() >= 0
                                ? qPrintable(QStringLiteral("%1 ms after the list showed").arg(words.value(0).toDouble(), 0, 'f', 0))
                                : "only after the tap",
                            words.value(1).toDouble(), words.value(2).toDouble());
            } else if (line.startsWith("RUN")) {
                for (const QByteArray &word : line.mid(3).simplified().split(' '))
                    if (!word.isEmpty())
                        figures.push_back(word.toDouble());
            } else if (!line.isEmpty()) {
                std::printf("  %s\n", line.constData());
            }
        }
        for (size_t i = 0; i + 1 < figures.size(); i += 2) {
            (i == 0 ? firstShown : laterShown).push_back(figures[i]);
            (i == 0 ? firstGap : laterGap).push_back(figures[i + 1]);
        }
        std::fflush(stdout);
    }
    if (!readyAhead.empty())
        std::printf("the list: engine ready ahead %.0f ms after the list showed (median), the interface thread's longest "
                    "stop meanwhile %.0f ms (median; worst %.0f)\n",
                    median(readyAhead), median(listStop), *std::max_element(listStop.begin(), listStop.end()));
    std::printf("sandbox %s; medians of %d runs: first page shown %.0f ms after the tap, longest time without a frame %.0f ms "
                "(goals: 1,000 and 100 ms); the pages after it shown %.0f ms after the tap, longest time without a "
                "frame %.0f ms (worst %.0f; goal 500 ms)\n",
                sandbox ? "on" : "off", runs, median(firstShown), median(firstGap), median(laterShown), median(laterGap),
                laterGap.empty() ? 0.0 : *std::max_element(laterGap.begin(), laterGap.end()));
    return 0;
}
