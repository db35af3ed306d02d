#include "office/mail/ReceiveFeedbackViewController.h"

#include "core/NotBuiltYetLabel.h"

ReceiveFeedbackViewController::ReceiveFeedbackViewController(QObject *parent) : PushedMailScreen(parent) {}

void ReceiveFeedbackViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    setTitle(QStringLiteral("接收反馈"));
    NotBuiltYetLabel::add(view());
}
