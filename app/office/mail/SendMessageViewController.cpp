#include "office/mail/SendMessageViewController.h"

#include "core/NotBuiltYetLabel.h"

SendMessageViewController::SendMessageViewController(QObject *parent) : PushedMailScreen(parent) {}

void SendMessageViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    setTitle(QStringLiteral("写邮件"));
    NotBuiltYetLabel::add(view());
}
