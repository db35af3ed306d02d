/*
 * Each override returns without waiting for input, so the script that raised the dialog runs on
 * once the alert callback, if one was given, has returned.
 */
#include "platform/ui/webengine/HostedWebPage.h"

namespace platform {

HostedWebPage::HostedWebPage(QWebEngineProfile *profile, QObject *parent, Alert alert)
    : QWebEnginePage(profile, parent)
    , m_alert(std::move(alert))
{
}

void HostedWebPage::javaScriptAlert(const QUrl &, const QString &text)
{
    if (m_alert)
        m_alert(text);
}

bool HostedWebPage::javaScriptConfirm(const QUrl &, const QString &) { return false; }

bool HostedWebPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) { return false; }

} // namespace platform
