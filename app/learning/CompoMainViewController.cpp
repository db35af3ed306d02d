#include "learning/CompoMainViewController.h"

#include "core/DrawerButtons.h"
#include "core/NotBuiltYetLabel.h"

CompoMainViewController::CompoMainViewController(QObject *parent) : BaseViewController(parent) {}

void CompoMainViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("作文大赛"));
    DrawerButtons::addLeft(this);
    NotBuiltYetLabel::add(view());
}
