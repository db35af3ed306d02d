#include "platform/ui/WebView.h"

#include "platform/app/Scheduler.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace platform {

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("webView"));
}

QWebEngineView *WebView::engine()
{
    if (!m_engine) {
        m_engine = new QWebEngineView(this);
        m_engine->setGeometry(rect());
        m_engine->page()->setBackgroundColor(m_background);
        m_engine->show();
        connect(m_engine, &QWebEngineView::loadStarted, this, &WebView::started);
        connect(m_engine, &QWebEngineView::loadFinished, this, &WebView::finished);
    }
    return m_engine;
}

void WebView::started()
{
    m_loading = true;
    if (m_delegate)
        m_delegate->webViewDidStartLoad(this);
}

void WebView::finished(bool ok)
{
    if (!m_loading)
        return;
    m_loading = false;
    Scheduler::instance().cancel(m_timeout);
    if (!m_delegate)
        return;
    if (ok)
        m_delegate->webViewDidFinishLoad(this);
    else
        m_delegate->didFailLoadWithError(this, QStringLiteral("load failed"));
}

void WebView::loadRequest(const QUrl &url, int timeoutMs)
{
    engine()->load(url);
    Scheduler::instance().cancel(m_timeout);
    m_timeout = Scheduler::instance().after(timeoutMs, this, [this] {
        if (!m_loading)
            return;
        m_engine->stop();
        finished(false);
    });
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseUrl) { engine()->setHtml(html, baseUrl); }

void WebView::stopLoading()
{
    if (m_engine)
        m_engine->stop();
}

QUrl WebView::url() const { return m_engine ? m_engine->url() : QUrl(); }

void WebView::setScalesPageToFit(bool on)
{
    m_scalesPageToFit = on;
}

void WebView::setBackgroundColor(const QColor &c)
{
    m_background = c;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    if (m_engine)
        m_engine->page()->setBackgroundColor(c);
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QString &)> callback)
{
    engine()->page()->runJavaScript(script, [callback](const QVariant &result) {
        if (callback)
            callback(result.toString());
    });
}

void WebView::resizeEvent(QResizeEvent *)
{
    if (m_engine) {
        m_engine->setGeometry(rect());
        if (m_scalesPageToFit)
            m_engine->setZoomFactor(qBound(0.25, width() / 980.0 * 3.0, 1.0));
    }
}

} // namespace platform
