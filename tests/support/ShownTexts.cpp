#include "support/ShownTexts.h"

#include "support/Wait.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"

#include <QCoreApplication>
#include <QEvent>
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
    } else if (auto *hud = qobject_cast<platform::ProgressHUD *>(watched)) {
        // A text set after the overlay shows (an icon toast's, a busy overlay's next step) is
        // noted as it is set; one set before, now.
        // A toast goes by itself: a text toast or an icon toast (a busy overlay waits for its screen).
        const bool toast = hud->objectName() == QLatin1String("textToast")
                           || hud->objectName() == QLatin1String("iconToast");
        auto note = [this, toast](const QString &text) {
            if (text.isEmpty())
                return;
            m_overlayTexts << text;
            if (toast)
                m_toasts << text;
        };
        note(hud->labelText());
        if (!m_watched.contains(hud)) {
            m_watched.insert(hud);
            connect(hud, &platform::ProgressHUD::labelTextChanged, this, [hud, note](const QString &text) {
                if (hud->isVisible())
                    note(text);
            });
            connect(hud, &QObject::destroyed, this, [this, hud] { m_watched.remove(hud); });
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace testsupport
