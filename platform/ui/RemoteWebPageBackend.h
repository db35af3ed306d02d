#pragma once

#include "platform/ui/WebHostConnection.h"
#include "platform/ui/WebPageBackend.h"

#include <QHash>
#include <QPointer>
#include <memory>

namespace platform {

class RemoteWebPageView;

// A page that runs in the web host (WebHostConnection): its widget shows the pictures the
// host sends and forwards input there. When the host goes, a load under way fails, every
// script waiting for its result gets an invalid one, and the next load or script makes the
// page again in a new host.
class RemoteWebPageBackend final : public WebPageBackend, private WebHostConnection::Page {
public:
    RemoteWebPageBackend(QWidget *parent, const Handlers &handlers);
    ~RemoteWebPageBackend() override;

    QWidget *widget() const override;
    void load(const QUrl &url) override;
    void setHtml(const QString &html, const QUrl &baseUrl) override;
    void stop() override;
    QUrl url() const override { return m_url; }
    void setBackgroundColor(const QColor &color) override;
    void setZoomFactor(qreal factor) override;
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> callback) override;

private:
    void received(const WebHostMessage &m) override;
    void hostGone() override;
    // The page in a live host, made there first if it is not.
    void attach();
    void send(WebHostMessage &&m);
    void loading();

    Handlers m_handlers;
    QPointer<RemoteWebPageView> m_view;
    QPointer<WebHostConnection> m_host;
    quint32 m_id = 0;
    QUrl m_url;
    QColor m_background = Qt::white;
    qreal m_zoom = 1;
    QHash<quint32, std::function<void(const QVariant &)>> m_scripts;
    quint32 m_nextCall = 0;
    // A load asked for and not finished, and whether the host said it started.
    bool m_loading = false;
    bool m_startTold = false;
    // Gone with the page: a handler that closed the page is not followed by more.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace platform
