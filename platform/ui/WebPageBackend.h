#pragma once

#include <QColor>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace platform {

// One web page's engine, as WebView drives it. The web engine runs in a process of its own
// (the web host, started when the first page is made: WebPageBackendLoader), so the
// application neither links nor loads it, and what a page took goes when the host drops it.
// Deleting the object deletes its page and its widget.
class WebPageBackend {
public:
    struct Handlers {
        std::function<void()> started;
        std::function<void(bool ok)> finished;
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

} // namespace platform
