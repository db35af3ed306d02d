#include "broadcast/KuaiboFrontViewController.h"

#include "shell/DrawerButtons.h"
#include "shell/NotBuiltYetLabel.h"

KuaiboFrontViewController::KuaiboFrontViewController(QObject *parent) : BaseViewController(parent) {}

void KuaiboFrontViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("快播平台"));
    DrawerButtons::addLeft(this);
    NotBuiltYetLabel::add(view());
}
