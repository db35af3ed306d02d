#include "account/AdviceViewController.h"

#include "shell/DrawerButtons.h"
#include "shell/NotBuiltYetLabel.h"

AdviceViewController::AdviceViewController(QObject *parent) : BaseViewController(parent) {}

void AdviceViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("建议区"));
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Window, QColor(230, 230, 230));
    view()->setPalette(pal);
    DrawerButtons::addLeft(this);
    NotBuiltYetLabel::add(view());
}
