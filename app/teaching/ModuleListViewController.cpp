#include "teaching/ModuleListViewController.h"

#include "core/DrawerButtons.h"
#include "core/NotBuiltYetLabel.h"

ModuleListViewController::ModuleListViewController(QObject *parent) : BaseViewController(parent) {}

void ModuleListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("芸课"));
    DrawerButtons::addLeft(this);
    DrawerButtons::addRight(this);
    NotBuiltYetLabel::add(view());
}
