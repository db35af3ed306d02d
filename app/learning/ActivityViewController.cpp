#include "learning/ActivityViewController.h"

#include "core/DrawerButtons.h"
#include "core/NotBuiltYetLabel.h"

ActivityViewController::ActivityViewController(QObject *parent) : BaseViewController(parent) {}

void ActivityViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("答题活动"));
    DrawerButtons::addLeft(this);
    DrawerButtons::addRight(this);
    NotBuiltYetLabel::add(view());
}
