#include "teaching/literacy/LearneedsViewController.h"

#include "core/DrawerButtons.h"
#include "core/NotBuiltYetLabel.h"

LearneedsViewController::LearneedsViewController(QObject *parent) : BaseViewController(parent) {}

void LearneedsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("识字大卡"));
    DrawerButtons::addLeft(this);
    DrawerButtons::addRight(this);
    NotBuiltYetLabel::add(view());
}
