#include "office/chat/RosterViewController.h"

#include "core/NotBuiltYetLabel.h"

RosterViewController::RosterViewController(QObject *parent) : BaseViewController(parent) {}

void RosterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("聊天"));
    NotBuiltYetLabel::add(view());
}
