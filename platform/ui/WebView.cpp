#include "platform/ui/WebView.h"

#include "platform/app/Scheduler.h"
#include "platform/ui/WebPageBackendLoader.h"

#include <QPointer>

namespace platform {

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("webView"));
}

WebView::~WebView() = default;

WebPageBackend *WebView::engine()
{
    if (!m_engine) {
        QPointer<WebView> self(this);
        m_engine = WebPageBackendLoader::make(
            this, {[self] {
                       if (self)
                           self->started();
                   },
                   [self](bool ok) {
                       if (self)
                           self->finished(ok);
                   }});
        QWidget *page = m_engine->widget();
        page->setGeometry(rect());
        m_engine->setBackgroundColor(m_background);
        page->show();
    }
    return m_engine.get();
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

void WebView::loadHTMLString(const QString &html, const QUrl &baseUrl)
{
    engine()->setHtml(html, baseUrl);
}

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
        m_engine->setBackgroundColor(c);
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QString &)> callback)
{
    engine()->runJavaScript(script, [callback](const QVariant &result) {
        if (callback)
            callback(result.toString());
    });
}

void WebView::resizeEvent(QResizeEvent *)
{
    if (m_engine) {
        m_engine->widget()->setGeometry(rect());
        if (m_scalesPageToFit)
            m_engine->setZoomFactor(qBound(0.25, width() / 980.0 * 3.0, 1.0));
    }
}

} // namespace platform
