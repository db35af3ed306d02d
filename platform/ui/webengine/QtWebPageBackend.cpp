// The web engine's library: pages on Qt WebEngine, opened by WebPageBackendLoader when the
// first page is shown. Nothing else in the application links Qt WebEngine.
#include "platform/ui/WebPageBackend.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <malloc.h>

namespace {

// Pages are drawn in software: the phone's pages are documents, and on virtual displays
// (Xvfb's software OpenGL, the offscreen platform) the GPU path failed to make its first
// command buffer and left the first page of a run white for seconds. Said once, before the
// engine starts and before any Qt Quick window (the page's widget is one) exists. The
// engine still wants the OpenGL context it shares with Qt: it is made here, when the first
// page is shown, not by the application object at start-up.
void prepareEngine()
{
    static const bool prepared = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
        QtWebEngineQuick::initialize();
        return true;
    }();
    Q_UNUSED(prepared)
}

// Pages alive in this process.
int g_livePages = 0;

// Told when the last page has gone, to hand back what it can of the engine's files.
void (*g_released)() = nullptr;

// When the last page has gone, what the pages left in this process goes too: the shared
// profile's HTTP cache (held in memory by this process: the profile is off the record and the
// network service runs in process), the unchanged pages of the engine's files (g_released)
// and, last, the heap pages freed. The engine's own processes stay for the next page. Run
// on the main loop's next turn, once the engine has handled the page's closing.
void releaseWhatPagesLeft()
{
    QTimer::singleShot(0, [] {
        if (g_livePages != 0)
            return;
        QWebEngineProfile::defaultProfile()->clearHttpCache();
        if (g_released)
            g_released();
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
        m_view->setPage(new QWebEnginePage(QWebEngineProfile::defaultProfile(), m_view));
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
        delete m_view.data();
        if (--g_livePages == 0)
            releaseWhatPagesLeft();
    }

    QWidget *widget() const override { return m_view; }
    void load(const QUrl &url) override { m_view->load(url); }
    void setHtml(const QString &html, const QUrl &baseUrl) override { m_view->setHtml(html, baseUrl); }
    void stop() override { m_view->stop(); }
    QUrl url() const override { return m_view->url(); }
    void setBackgroundColor(const QColor &color) override { m_view->page()->setBackgroundColor(color); }
    void setZoomFactor(qreal factor) override { m_view->setZoomFactor(factor); }
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> callback) override
    {
        m_view->page()->runJavaScript(script, [callback](const QVariant &result) {
            if (callback)
                callback(result);
        });
    }

private:
    QPointer<QWebEngineView> m_view;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::WebPageBackend *anlan_make_web_page_backend(
    QWidget *parent, const platform::WebPageBackend::Handlers &handlers)
{
    return new QtWebPageBackend(parent, handlers);
}

extern "C" Q_DECL_EXPORT void anlan_set_web_pages_released(void (*released)())
{
    g_released = released;
}
