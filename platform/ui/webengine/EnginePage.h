#pragma once

#include "platform/ui/WebPageBackend.h"

#include <QPointer>
#include <QWebEnginePage>

class QEventLoop;

namespace platform {

// A page whose script dialogs are the application's alerts (WebPageBackend::Handlers::dialog).
// An alert does not hold the page. A confirm or a prompt must give the script its answer
// before it goes on, and Qt WebEngine's widgets ask for it synchronously (the asynchronous
// dialog request exists only in its Qt Quick view), so the page waits for the button in a
// local event loop of its own: the rest of the application (and every other page) goes on
// meanwhile. The wait ends with the answer, when the page's owner gives it up (release) or
// when the application quits, and then answers "cancel".
class EnginePage : public QWebEnginePage {
public:
    EnginePage(QWebEngineProfile *profile, QObject *parent, WebPageBackend::Handlers handlers);

    // Whether a confirm or a prompt is waiting for its answer.
    bool isWaiting() const { return m_waiting != nullptr; }
    // The owner is done with the page while it waits: the wait ends as cancelled and
    // `leftover` (the page's view, which holds this page) is deleted once it has.
    void release(QObject *leftover);

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &text) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &text) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &text, const QString &defaultValue,
                          QString *result) override;

private:
    bool wait(const WebScriptDialog &dialog, QString *value);

    WebPageBackend::Handlers m_handlers;
    QEventLoop *m_waiting = nullptr;
    QPointer<QObject> m_leftover;
};

} // namespace platform
