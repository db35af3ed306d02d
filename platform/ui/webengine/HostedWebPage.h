#pragma once

#include <QWebEnginePage>
#include <functional>

namespace platform {

// A page of the web host. The host has no screen a person sees, so the engine's own script
// dialogs (modal boxes that wait for a click) would wait for ever there and hold the page:
// an alert's text goes to the application, which shows it; a confirm or a prompt is
// answered as cancelled at once.
class HostedWebPage : public QWebEnginePage {
public:
    using Alert = std::function<void(const QString &text)>;

    HostedWebPage(QWebEngineProfile *profile, QObject *parent, Alert alert);

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &text) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &text) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &text, const QString &defaultValue,
                          QString *result) override;

private:
    Alert m_alert;
};

} // namespace platform
