#include "office/chat/AdderssBookViewController.h"

#include "shell/NotBuiltYetLabel.h"

AdderssBookViewController::AdderssBookViewController(QObject *parent) : BaseViewController(parent) {}

void AdderssBookViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("通讯录"));
    NotBuiltYetLabel::add(view());
}
