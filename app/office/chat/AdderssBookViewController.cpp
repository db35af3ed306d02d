#include "office/chat/AdderssBookViewController.h"

#include "core/NotBuiltYetLabel.h"

AdderssBookViewController::AdderssBookViewController(QObject *parent) : BaseViewController(parent) {}

void AdderssBookViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("通讯录"));
    NotBuiltYetLabel::add(view());
}
