// The web engine's library: pages on Qt WebEngine's own view, opened by WebPageBackendLoader
// when the first page is made. Nothing else in the application links Qt WebEngine.
#include "platform/ui/WebPageBackend.h"
#include "platform/ui/webengine/DragScroller.h"
#include "platform/ui/webengine/EnginePage.h"
#include "platform/ui/webengine/PdfPages.h"

#include <QElapsedTimer>
#include <QList>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPointer>
#include <QSurfaceFormat>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <iterator>
#include <malloc.h>

namespace {

// How long each part of the engine's start and each page's making held the interface thread,
// for measuring (QT_LOGGING_RULES="anlan.webengine.debug=true").
Q_LOGGING_CATEGORY(lcEngineStart, "anlan.webengine", QtInfoMsg)

// Where the sandbox is off (webEngineKeepsZygotes), the browser starts without its zygotes: it
// would otherwise start them, each loading the whole engine library, and wait for them on the
// interface thread (140 to 200 ms of the window standing still on a quiet machine, a second on
// a loaded one). Each page's process is then started directly, which costs a later page 20 to
// 40 ms of the interface thread instead of 3. The engine refuses to start without its zygote
// when the sandbox is on, so both flags go together and only there. Where the sandbox is on,
// the browser keeps the sandboxed zygote, which every page's process is forked from, but not
// the unsandboxed one, which serves only helpers that run without a sandbox (they are then
// started directly, away from the interface thread): its start doubled the browser's wait.
// That wait is then taken before the tap where it can be (WebView::prepareEngineAhead).
//
// Pages are drawn in software: the phone's pages are documents, and on virtual displays
// (Xvfb's software OpenGL, the offscreen platform) the GPU path failed to make its first
// command buffer and left the first page of a run white for seconds. Said once, before the
// engine starts and before any Qt Quick window (the page's widget is one) exists. The
// engine still wants the OpenGL context it shares with Qt: it is made here, when the first
// page is made, not by the application object at start-up. A drag scrolls the page by the
// distance moved at once (DragScroller), not in an animation that trails the finger.
void startEngineSettings()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QList<const char *> wanted = {"--disable-gpu", "--disable-smooth-scrolling"};
    if (platform::webEngineKeepsZygotes())
        wanted << "--no-unsandboxed-zygote";
    else
        wanted << "--no-sandbox" << "--no-zygote";
    for (const char *flag : wanted)
        if (!flags.contains(flag))
            flags = (flags + ' ' + flag).trimmed();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    platform::PdfPages::registerScheme();
    QtWebEngineQuick::initialize();
}

// The browser itself: its threads, its network service, its profile, and (with the sandbox
// on) its zygotes, whose start it waits for. The one part that cannot be split.
void startBrowser() { QWebEngineProfile::defaultProfile(); }

void setUpProfile()
{
    QWebEngineSettings *settings = QWebEngineProfile::defaultProfile()->settings();
    // A phone's page scrolls under the finger and shows no desktop scroll bar.
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // A local PDF document (an attachment) is drawn by PdfPages; the engine's own viewer
    // shows a remote one.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    platform::PdfPages::install(QWebEngineProfile::defaultProfile());
    // Text is not selected, as on a phone's page that has no long press: a drag scrolls
    // (DragScroller) and a double tap is two taps. Fields keep their own text selectable.
    QWebEngineScript unselectable;
    unselectable.setName(QStringLiteral("anlan-unselectable"));
    unselectable.setInjectionPoint(QWebEngineScript::DocumentReady);
    unselectable.setWorldId(QWebEngineScript::ApplicationWorld);
    unselectable.setRunsOnSubFrames(true);
    unselectable.setSourceCode(QStringLiteral(
        "(function () { var s = document.createElement('style');"
        " s.textContent = 'html { -webkit-user-select: none; user-select: none; }"
        " input, textarea, [contenteditable] { -webkit-user-select: text; user-select: text; }';"
        " (document.head || document.documentElement).appendChild(s); })();"));
    QWebEngineProfile::defaultProfile()->scripts()->insert(unselectable);
}

// The engine's start, in the order its parts must run; the parts done so far.
constexpr void (*kStartParts[])() = {startEngineSettings, startBrowser, setUpProfile};
constexpr int kStartPartCount = int(std::size(kStartParts));
int g_partsDone = 0;

bool prepareNextPart()
{
    if (g_partsDone < kStartPartCount) {
        QElapsedTimer held;
        held.start();
        kStartParts[g_partsDone++]();
        qCDebug(lcEngineStart, "start part %d of %d: %.1f ms", g_partsDone, kStartPartCount,
                double(held.nsecsElapsed()) / 1e6);
    }
    return g_partsDone < kStartPartCount;
}

void prepareEngine()
{
    while (prepareNextPart()) {
    }
}

// Pages alive in this process.
int g_livePages = 0;

// When the last page has gone, the heap pages it freed are handed back to the system, on the
// main loop's next turn once the engine has handled the page's closing. The engine's own
// processes stay for the next page.
void releaseWhatPagesLeft()
{
    QTimer::singleShot(0, [] {
        if (g_livePages == 0)
            malloc_trim(0);
    });
}

class QtWebPageBackend final : public platform::WebPageBackend {
public:
    QtWebPageBackend(QWidget *parent, const Handlers &handlers)
    {
        prepareEngine();
        ++g_livePages;
        m_view = new QWebEngineView(parent);
        // Every page of the run shares the one default profile; the page belongs to its view
        // and goes with it.
        m_page = new platform::EnginePage(QWebEngineProfile::defaultProfile(), m_view, handlers);
        m_view->setPage(m_page);
        new platform::DragScroller(m_view);
        QObject::connect(m_view, &QWebEngineView::loadStarted, m_view, [h = handlers.started] {
            if (h)
                h();
        });
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [h = handlers.finished](bool ok) {
            if (h)
                h(ok);
        });
    }

    ~QtWebPageBackend() override
    {
        if (m_page && m_page->isWaiting()) {
            // The page is inside the engine's call, waiting for a dialog's answer: the view
            // leaves the screen now and is deleted once that call has returned.
            m_view->hide();
            m_view->setParent(nullptr);
            m_page->release(m_view);
        } else {
            delete m_view.data();
        }
        if (--g_livePages == 0)
            releaseWhatPagesLeft();
    }

    QWidget *widget() const override { return m_view; }
    void load(const QUrl &url) override { m_view->load(platform::PdfPages::addressFor(url)); }
    void setHtml(const QString &html, const QUrl &baseUrl) override { m_view->setHtml(html, baseUrl); }
    void stop() override { m_view->stop(); }
    QUrl url() const override { return m_view->url(); }
    void setBackgroundColor(const QColor &color) override { m_page->setBackgroundColor(color); }
    void setZoomFactor(qreal factor) override { m_view->setZoomFactor(factor); }
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> callback) override
    {
        m_page->runJavaScript(script, [callback](const QVariant &result) {
            if (callback)
                callback(result);
        });
    }

private:
    QPointer<QWebEngineView> m_view;
    QPointer<platform::EnginePage> m_page;
};

} // namespace

// The engine's start makes the OpenGL context it shares with Qt, which loads the system's
// OpenGL driver: on a virtual display Mesa's software one with its compiler, a hundred
// megabytes of libraries to map and relocate (two seconds of the interface thread on a
// loaded machine). A context made and dropped here, on the thread that opened this library,
// loads the driver first; the engine's own context finds it loaded.
extern "C" Q_DECL_EXPORT void anlan_warm_up_web_engine()
{
    if (!QOpenGLContext::supportsThreadedOpenGL())
        return;
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    context.create();
}

extern "C" Q_DECL_EXPORT bool anlan_prepare_web_engine_part() { return prepareNextPart(); }

extern "C" Q_DECL_EXPORT platform::WebPageBackend *anlan_make_web_page_backend(
    QWidget *parent, const platform::WebPageBackend::Handlers &handlers)
{
    QElapsedTimer held;
    held.start();
    auto *page = new QtWebPageBackend(parent, handlers);
    qCDebug(lcEngineStart, "page made: %.1f ms", double(held.nsecsElapsed()) / 1e6);
    return page;
}
