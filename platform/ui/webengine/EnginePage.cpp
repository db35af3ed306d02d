#include "platform/ui/webengine/EnginePage.h"

#include <QEventLoop>
#include <memory>

namespace platform {

EnginePage::EnginePage(QWebEngineProfile *profile, QObject *parent, WebPageBackend::Handlers handlers)
    : QWebEnginePage(profile, parent)
    , m_handlers(std::move(handlers))
{
}

void EnginePage::javaScriptAlert(const QUrl &, const QString &text)
{
    if (m_handlers.dialog)
        m_handlers.dialog({WebScriptDialog::Kind::Alert, text, {}}, [](bool, const QString &) {});
}

bool EnginePage::javaScriptConfirm(const QUrl &, const QString &text)
{
    return wait({WebScriptDialog::Kind::Confirm, text, {}}, nullptr);
}

bool EnginePage::javaScriptPrompt(const QUrl &, const QString &text, const QString &defaultValue, QString *result)
{
    return wait({WebScriptDialog::Kind::Prompt, text, defaultValue}, result);
}

bool EnginePage::wait(const WebScriptDialog &dialog, QString *value)
{
    // One dialog at a time per page (the engine asks for the next only after this one's
    // answer); none while the page is being given up.
    if (!m_handlers.dialog || m_waiting || m_leftover)
        return false;
    struct Answer {
        bool given = false;
        bool accepted = false;
        QString value;
        QEventLoop *loop = nullptr;
    };
    // Shared with the answer function, which may be called after this wait is over.
    const auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    m_handlers.dialog(dialog, [answer](bool accepted, const QString &text) {
        if (answer->given)
            return;
        answer->given = true;
        answer->accepted = accepted;
        answer->value = text;
        if (answer->loop)
            answer->loop->quit();
    });
    if (!answer->given) {
        m_waiting = &loop;
        loop.exec();
        m_waiting = nullptr;
    }
    answer->loop = nullptr;
    const bool accepted = answer->given && answer->accepted && !m_leftover;
    answer->given = true; // a press after this is ignored
    if (m_leftover) {
        // The view that holds this page is deleted once the engine's call has returned.
        m_leftover->deleteLater();
        return false;
    }
    if (accepted && value)
        *value = answer->value;
    return accepted;
}

void EnginePage::release(QObject *leftover)
{
    m_leftover = leftover;
    if (m_waiting)
        m_waiting->quit();
}

} // namespace platform
