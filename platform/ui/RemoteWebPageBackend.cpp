#include "platform/ui/RemoteWebPageBackend.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/RemoteWebPageView.h"

#include <QTimer>

#include <malloc.h>

namespace platform {

namespace {

using Type = WebHostMessage::Type;

// Pages alive in this process. When the last has gone, the freed heap (the pages' pictures)
// is handed back to the system on the loop's next turn.
int g_livePages = 0;

} // namespace

RemoteWebPageBackend::RemoteWebPageBackend(QWidget *parent, const Handlers &handlers) : m_handlers(handlers)
{
    ++g_livePages;
    m_view = new RemoteWebPageView(parent, [this](WebHostMessage &&m) {
        // Sizes and input reach a page that is in a host; they do not start one.
        if (m_host && !m_host->isGone())
            send(std::move(m));
    });
    attach();
}

RemoteWebPageBackend::~RemoteWebPageBackend()
{
    *m_alive = false;
    if (m_host)
        m_host->detach(m_id);
    // A page closed with scripts under way takes them with it, unanswered: whoever asked
    // closed it.
    delete m_view.data();
    if (--g_livePages == 0)
        QTimer::singleShot(0, [] {
            if (g_livePages == 0)
                malloc_trim(0);
        });
}

QWidget *RemoteWebPageBackend::widget() const { return m_view; }

void RemoteWebPageBackend::attach()
{
    if (m_host && !m_host->isGone())
        return;
    m_host = WebHostConnection::current(m_view ? m_view->devicePixelRatioF() : 1.0);
    m_id = m_host->attach(this);
    WebHostMessage make;
    make.type = Type::MakePage;
    make.size = m_view ? m_view->size() : QSize();
    make.ratio = m_view ? m_view->devicePixelRatioF() : 1.0;
    make.colour = m_background.rgba();
    send(std::move(make));
    if (m_zoom != 1) {
        WebHostMessage zoom;
        zoom.type = Type::Zoom;
        zoom.ratio = m_zoom;
        send(std::move(zoom));
    }
}

void RemoteWebPageBackend::send(WebHostMessage &&m)
{
    m.page = m_id;
    if (m_host)
        m_host->send(m);
}

void RemoteWebPageBackend::loading()
{
    m_loading = true;
    m_startTold = false;
}

void RemoteWebPageBackend::load(const QUrl &url)
{
    attach();
    loading();
    m_url = url;
    WebHostMessage m;
    m.type = Type::Load;
    m.url = url;
    send(std::move(m));
}

void RemoteWebPageBackend::setHtml(const QString &html, const QUrl &baseUrl)
{
    attach();
    loading();
    WebHostMessage m;
    m.type = Type::SetHtml;
    m.text = html;
    m.url = baseUrl;
    send(std::move(m));
}

void RemoteWebPageBackend::stop()
{
    if (!m_host)
        return;
    WebHostMessage m;
    m.type = Type::Stop;
    send(std::move(m));
}

void RemoteWebPageBackend::setBackgroundColor(const QColor &color)
{
    m_background = color;
    if (m_view)
        m_view->setBackgroundColor(color);
    WebHostMessage m;
    m.type = Type::Background;
    m.colour = color.rgba();
    send(std::move(m));
}

void RemoteWebPageBackend::setZoomFactor(qreal factor)
{
    m_zoom = factor;
    WebHostMessage m;
    m.type = Type::Zoom;
    m.ratio = factor;
    send(std::move(m));
}

void RemoteWebPageBackend::runJavaScript(const QString &script, std::function<void(const QVariant &)> callback)
{
    attach();
    const quint32 call = ++m_nextCall;
    m_scripts.insert(call, std::move(callback));
    WebHostMessage m;
    m.type = Type::RunScript;
    m.call = call;
    m.text = script;
    send(std::move(m));
}

void RemoteWebPageBackend::received(const WebHostMessage &m)
{
    switch (m.type) {
    case Type::Started:
        m_loading = true;
        m_startTold = true;
        if (m_handlers.started)
            m_handlers.started();
        break;
    case Type::Finished:
        m_loading = false;
        if (m_handlers.finished)
            m_handlers.finished(m.flag);
        break;
    case Type::UrlChanged:
        m_url = m.url;
        break;
    case Type::Frame:
        if (m_view)
            m_view->setFrame(m.image);
        break;
    case Type::ScriptResult:
        if (auto callback = m_scripts.take(m.call))
            callback(m.value);
        break;
    case Type::Alert: {
        // As the phone shows a page's alert: the text and one button; the page goes on.
        auto *alert = new AlertView(QString(), m.text, nullptr, QStringLiteral("确定"), {});
        alert->show();
        break;
    }
    default:
        break;
    }
}

void RemoteWebPageBackend::hostGone()
{
    m_host = nullptr;
    if (m_view)
        m_view->setFrame(QImage());
    const std::weak_ptr<bool> alive = m_alive;
    // Each waiting script once, with no result; any of them may close the page.
    while (!m_scripts.isEmpty()) {
        auto callback = m_scripts.take(m_scripts.begin().key());
        if (callback)
            callback(QVariant());
        if (alive.expired())
            return;
    }
    if (!m_loading)
        return;
    m_loading = false;
    if (!m_startTold && m_handlers.started) {
        m_handlers.started();
        if (alive.expired())
            return;
    }
    if (m_handlers.finished)
        m_handlers.finished(false);
}

} // namespace platform
