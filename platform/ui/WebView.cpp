#include "platform/ui/WebView.h"

#include "platform/app/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebPageBackendLoader.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWheelEvent>

namespace platform {

namespace {

// Hands a script dialog's pressed button to the page once, then goes with the alert.
class DialogAnswer : public QObject, public AlertViewDelegate {
public:
    DialogAnswer(AlertView *alert, bool hasField, std::function<void(bool, const QString &)> answer)
        : QObject(alert)
        , m_hasField(hasField)
        , m_answer(std::move(answer))
    {
    }
    void clickedButtonAtIndex(AlertView *alert, int buttonIndex) override
    {
        const bool accepted = buttonIndex != alert->cancelButtonIndex();
        const QString value = m_hasField && alert->textFieldAtIndex(0) ? alert->textFieldAtIndex(0)->text() : QString();
        if (auto answer = std::exchange(m_answer, {}))
            answer(accepted, value);
    }

private:
    bool m_hasField;
    std::function<void(bool, const QString &)> m_answer;
};

} // namespace

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("webView"));
}

WebView::~WebView()
{
    // A waiting dialog goes with its page, unanswered.
    if (m_dialog) {
        m_dialog->setDelegate(nullptr);
        m_dialog->dismissWithClickedButtonIndex(m_dialog->cancelButtonIndex(), false);
    }
}

void WebView::makeEngine()
{
    QPointer<WebView> self(this);
    m_engine = WebPageBackendLoader::make(
        this, {[self] {
                   if (self)
                       self->started();
               },
               [self](bool ok) {
                   if (self)
                       self->finished(ok);
               },
               [self](const WebScriptDialog &dialog, std::function<void(bool, const QString &)> answer) {
                   if (self)
                       self->showDialog(dialog, std::move(answer));
               }});
    if (!m_engine) {
        m_engineFailed = true;
        return;
    }
    QWidget *page = m_engine->widget();
    watchWheel(page);
    page->setGeometry(rect());
    m_engine->setBackgroundColor(m_background);
    fitPage();
    page->show();
}

void WebView::prepareEngineAhead(QWidget *screenView) { WebPageBackendLoader::prepareAhead(screenView); }

void WebView::watchWheel(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watchWheel(child);
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchWheel(child);
    } else if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        return wheelToScrollView(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool WebView::wheelToScrollView(QWidget *over, QWheelEvent *event)
{
    // The engine takes every wheel turn, whether its page can move or not, so none would
    // reach the scroll view the page lies in: the turn goes there first, as a drag does.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *scroll = qobject_cast<ScrollView *>(w);
        if (!scroll)
            continue;
        const QPointF at = scroll->mapFromGlobal(over->mapToGlobal(event->position()));
        QWheelEvent turn(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                         event->modifiers(), event->phase(), event->inverted(), Qt::MouseEventNotSynthesized,
                         event->pointingDevice());
        turn.setTimestamp(event->timestamp());
        turn.ignore();
        QCoreApplication::sendEvent(scroll, &turn);
        if (turn.isAccepted()) {
            event->accept();
            return true;
        }
    }
    return false;
}

void WebView::withEngine(std::function<void(WebPageBackend *)> call)
{
    if (!m_engine && !m_engineFailed && WebPageBackendLoader::isReady())
        makeEngine();
    if (m_engine || m_engineFailed) {
        call(m_engine.get());
        return;
    }
    m_waiting.push_back(std::move(call));
    if (m_waiting.size() > 1)
        return;
    WebPageBackendLoader::prepare(this, [this](bool) {
        QPointer<WebView> self(this);
        makeEngine();
        // Each in turn, as asked; one of them may end the view (a failed load closing its
        // screen).
        for (auto &call : std::exchange(m_waiting, {})) {
            call(m_engine.get());
            if (!self)
                return;
        }
    });
}

void WebView::startWaiting()
{
    if (m_engine || m_engineFailed || WebPageBackendLoader::isReady() || m_loading)
        return;
    started();
    m_startReported = true;
}

// As the phone shows a page's dialogs: the text and 确定; a confirm and a prompt with 取消
// beside it, a prompt with its field holding the default value.
void WebView::showDialog(const WebScriptDialog &dialog, std::function<void(bool, const QString &)> answer)
{
    const QString ok = QStringLiteral("确定");
    if (dialog.kind == WebScriptDialog::Kind::Alert) {
        (new AlertView(QString(), dialog.text, nullptr, ok, {}))->show();
        return;
    }
    auto *alert = new AlertView(QString(), dialog.text, nullptr, QStringLiteral("取消"), {ok});
    const bool prompt = dialog.kind == WebScriptDialog::Kind::Prompt;
    if (prompt)
        alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    alert->setDelegate(new DialogAnswer(alert, prompt, std::move(answer)));
    m_dialog = alert;
    alert->show();
    // The field is made when the alert is shown.
    if (QLineEdit *field = alert->textFieldAtIndex(0); prompt && field)
        field->setText(dialog.defaultValue);
}

void WebView::started()
{
    // Told already, when the load was asked for.
    if (std::exchange(m_startReported, false) && m_loading)
        return;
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
    startWaiting();
    const int cancelled = m_loadsCancelled;
    withEngine([this, url, cancelled](WebPageBackend *page) {
        if (cancelled != m_loadsCancelled)
            return;
        if (!page) {
            // No engine: the load starts and fails at once, as one that cannot reach its page.
            started();
            finished(false);
            return;
        }
        page->load(url);
    });
    if (m_engineFailed)
        return;
    Scheduler::instance().cancel(m_timeout);
    m_timeout = Scheduler::instance().after(timeoutMs, this, [this] {
        if (!m_loading)
            return;
        stopLoading();
        finished(false);
    });
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseUrl)
{
    startWaiting();
    const int cancelled = m_loadsCancelled;
    withEngine([this, html, baseUrl, cancelled](WebPageBackend *page) {
        if (cancelled != m_loadsCancelled)
            return;
        if (page)
            page->setHtml(html, baseUrl);
        else if (m_loading)
            finished(false); // told as started while the engine was awaited
    });
}

void WebView::stopLoading()
{
    if (m_engine) {
        m_engine->stop();
        return;
    }
    // A load still waiting for the engine is not made, and ends as a stopped one does.
    ++m_loadsCancelled;
    if (m_loading)
        finished(false);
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
    withEngine([script, callback](WebPageBackend *page) {
        if (!page) {
            if (callback)
                callback(QString());
            return;
        }
        page->runJavaScript(script, [callback](const QVariant &result) {
            if (callback)
                callback(result.toString());
        });
    });
}

void WebView::fitPage()
{
    if (m_engine && m_scalesPageToFit)
        m_engine->setZoomFactor(qBound(0.25, width() / 980.0 * 3.0, 1.0));
}

void WebView::resizeEvent(QResizeEvent *)
{
    if (m_engine) {
        m_engine->widget()->setGeometry(rect());
        fitPage();
    }
}

} // namespace platform
