#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QWheelEvent;

namespace platform {

class WebView;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView *) {}
    virtual void webViewDidFinishLoad(WebView *) {}
    virtual void didFailLoadWithError(WebView *, const QString &error) { Q_UNUSED(error) }
};

class AlertView;
class WebPageBackend;
struct WebScriptDialog;

// A web page inside a screen, on the web engine's own view. The engine's library is opened
// when the first page is made, never at start-up (WebPageBackendLoader); when it cannot be
// opened, every load fails. The first page of a run does not wait for the engine: the view
// shows its background and its load counts as started at once, while the engine opens and
// starts in parts between the window's frames; what the page was asked meanwhile (loads,
// scripts) reaches it in order once it is there. The engine's page goes with the view, so a closed screen gives
// its page's memory back. The page behaves as on a phone: a drag scrolls it, a tap clicks,
// and its script dialogs (alert, confirm, prompt) are the application's alerts. A view inside
// a scroll view (a page as tall as its content, below a screen's own header) scrolls with it:
// a drag over the page moves the scroll view (ScrollTouchRouter) and so does a wheel turn,
// which goes to the page only where no scroll view around it can move that way.
class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    void setDelegate(WebViewDelegate *delegate) { m_delegate = delegate; }
    // A load that has not finished after the time-out fails.
    void loadRequest(const QUrl &url, int timeoutMs = 60000);
    void loadHTMLString(const QString &html, const QUrl &baseUrl = QUrl());
    void stopLoading();
    bool isLoading() const { return m_loading; }
    QUrl url() const;
    void setScalesPageToFit(bool on);
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setBackgroundColor(const QColor &c);
    // Runs the script in the page; the callback gets its result as text.
    void evaluateJavaScript(const QString &script, std::function<void(const QString &)> callback = {});
    // A web page is one tap away from the screen whose view this is: where the engine's start
    // cannot be cut short (its sandbox on), it is started once that view is on show and the
    // window stands still, so the tapped page neither waits for it nor stops the window
    // (WebPageBackendLoader::prepareAhead). Costs nothing until the view is shown.
    static void prepareEngineAhead(QWidget *screenView);
    // Whether the engine's page is there (not while the engine starts).
    bool hasEngine() const { return m_engine != nullptr; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Calls `call` with the engine's page: at once when the engine is ready, once it has
    // started otherwise; with null when the engine's library cannot be opened.
    void withEngine(std::function<void(WebPageBackend *)> call);
    void makeEngine();
    // Watches the engine's widgets (those made later too) for the wheel.
    void watchWheel(QObject *object);
    // Hands a wheel turn over the page to the innermost scroll view around this view that
    // takes it; whether one did.
    bool wheelToScrollView(QWidget *over, QWheelEvent *event);
    // A load asked for before the engine's page was there counts as started when asked.
    void startWaiting();
    void fitPage();
    void showDialog(const WebScriptDialog &dialog, std::function<void(bool, const QString &)> answer);
    void started();
    void finished(bool ok);

    std::unique_ptr<WebPageBackend> m_engine;
    bool m_engineFailed = false;
    std::vector<std::function<void(WebPageBackend *)>> m_waiting; // until the engine is there
    bool m_startReported = false; // the waiting load's start, told before the engine's own
    int m_loadsCancelled = 0;     // a waiting load asked for before the last stop is not made
    WebViewDelegate *m_delegate = nullptr;
    bool m_loading = false;
    bool m_scalesPageToFit = false;
    quint64 m_timeout = 0;
    QColor m_background = Qt::white;
    QPointer<AlertView> m_dialog; // a confirm or prompt waiting for its button
};

} // namespace platform
