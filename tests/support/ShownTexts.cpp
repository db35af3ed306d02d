#include "support/ShownTexts.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"

#include <QCoreApplication>
#include <QEvent>

namespace testsupport {

ShownTexts::ShownTexts() { QCoreApplication::instance()->installEventFilter(this); }

ShownTexts::~ShownTexts()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool ShownTexts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *alert = qobject_cast<platform::AlertView *>(watched))
            m_alertTitles << alert->title();
        else if (auto *hud = qobject_cast<platform::ProgressHUD *>(watched);
                 hud && hud->objectName() == QLatin1String("textToast"))
            m_toasts << hud->labelText();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace testsupport
