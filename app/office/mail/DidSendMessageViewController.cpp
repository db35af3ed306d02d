#include "office/mail/DidSendMessageViewController.h"

#include "core/NotBuiltYetLabel.h"

DidSendMessageViewController::DidSendMessageViewController(QObject *parent) : PushedMailScreen(parent) {}

void DidSendMessageViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    setTitle(QStringLiteral("发件箱"));
    NotBuiltYetLabel::add(view());
}
