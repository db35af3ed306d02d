#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QtGlobal>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace platform {

// A page's script dialog (alert, confirm, prompt), for the application to show as its own.
struct WebScriptDialog {
    enum class Kind { Alert, Confirm, Prompt };
    Kind kind = Kind::Alert;
    QString text;
    QString defaultValue; // a prompt's
};

// One web page's engine, as WebView drives it. The web engine and what it pulls in (Qt
// Quick, Qml, the browser's own libraries) live in a library of their own that is opened
// only when the first page is made (WebPageBackendLoader), so the application neither
// links nor loads them at start-up. Deleting the object deletes its page and its widget.
class WebPageBackend {
public:
    // Told on the main thread. `dialog` shows a script dialog and calls `answer` once, when
    // a button is pressed (an alert's answer is not waited for); an answer that comes after
    // the page has gone is ignored.
    struct Handlers {
        std::function<void()> started;
        std::function<void(bool ok)> finished;
        std::function<void(const WebScriptDialog &dialog,
                           std::function<void(bool accepted, const QString &value)> answer)>
            dialog;
    };

    virtual ~WebPageBackend() = default;

    // The page's widget, a child of the parent given at creation.
    virtual QWidget *widget() const = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual void stop() = 0;
    virtual QUrl url() const = 0;
    virtual void setBackgroundColor(const QColor &color) = 0;
    virtual void setZoomFactor(qreal factor) = 0;
    // The callback gets the script's result on the main thread.
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> callback) = 0;
};

// The library's entry point: a new page in `parent`, reporting through `handlers`. It first
// does whatever part of the engine's start is still to be done.
using MakeWebPageBackend = WebPageBackend *(*)(QWidget *parent, const WebPageBackend::Handlers &handlers);
inline constexpr char kMakeWebPageBackendSymbol[] = "anlan_make_web_page_backend";

// The engine's start in parts, each short enough to fit between two frames of the window:
// does the next part and answers whether parts remain. Main thread.
using PrepareWebEnginePart = bool (*)();
inline constexpr char kPrepareWebEnginePartSymbol[] = "anlan_prepare_web_engine_part";
// Whether the engine starts with its zygotes, the helper processes every page's process is
// forked from, which the browser's start waits for on the interface thread. The engine needs
// them where its sandbox is on; where it is off (QTWEBENGINE_DISABLE_SANDBOX=1, as when
// running as root, or --no-sandbox among its flags) it starts without them. The switch is
// read strictly ("1" and the like, not "0" or a word): a doubtful value keeps the zygotes,
// which costs only time, and never turns the sandbox off by itself.
inline bool webEngineKeepsZygotes()
{
    return qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") == 0 &&
           !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

// What of the engine's start can be done away from the interface thread, on the thread that
// opened the library, right after opening it.
inline constexpr char kWarmUpWebEngineSymbol[] = "anlan_warm_up_web_engine";

} // namespace platform
