#include "support/ShownTexts.h"

#include "support/Wait.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLatin1String>

namespace testsupport {

ShownTexts::ShownTexts() { QCoreApplication::instance()->installEventFilter(this); }

ShownTexts::~ShownTexts()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void ShownTexts::mark()
{
    m_alertTitles.clear();
    m_toasts.clear();
    m_overlayTexts.clear();
}

bool ShownTexts::waitForOverlay(const QString &text, int ms) const
{
    return waitFor([&] { return m_overlayTexts.contains(text); }, ms);
}

bool ShownTexts::waitForAlert(const QString &title, int ms) const
{
    return waitFor([&] { return m_alertTitles.contains(title); }, ms);
}

bool ShownTexts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return QObject::eventFilter(watched, event);
    if (auto *alert = qobject_cast<platform::AlertView *>(watched)) {
        m_alertTitles << alert->title();
        return QObject::eventFilter(watched, event);
    }
    // An overlay's label shows with its overlay when it has a text, and on its own when the
    // text is set on an overlay already shown (an icon toast's, a busy overlay's): one show of
    // the label for each text a person gets to see.
    auto *label = qobject_cast<QLabel *>(watched);
    auto *hud = label ? qobject_cast<platform::ProgressHUD *>(label->parent()) : nullptr;
    if (hud && label->objectName() == QLatin1String("progressHUDLabel") && !label->text().isEmpty()) {
        m_overlayTexts << label->text();
        // A toast goes by itself: a text toast or an icon toast (a busy overlay waits for its screen).
        if (hud->objectName() == QLatin1String("textToast") || hud->objectName() == QLatin1String("iconToast"))
            m_toasts << label->text();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace testsupport
