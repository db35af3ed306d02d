#include "office/mail/DidDeleteViewController.h"

#include "core/NotBuiltYetLabel.h"

DidDeleteViewController::DidDeleteViewController(QObject *parent) : PushedMailScreen(parent) {}

void DidDeleteViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    setTitle(QStringLiteral("垃圾箱"));
    NotBuiltYetLabel::add(view());
}
