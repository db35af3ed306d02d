#include "teaching/literacy/LearneedsViewController.h"

#include "shell/DrawerButtons.h"
#include "shell/NotBuiltYetLabel.h"

LearneedsViewController::LearneedsViewController(QObject *parent) : BaseViewController(parent) {}

void LearneedsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("识字大卡"));
    DrawerButtons::addLeft(this);
    DrawerButtons::addRight(this);
    NotBuiltYetLabel::add(view());
}
