#include "office/mail/DidCollectMessageViewController.h"

#include "core/NotBuiltYetLabel.h"

DidCollectMessageViewController::DidCollectMessageViewController(QObject *parent) : PushedMailScreen(parent) {}

void DidCollectMessageViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    setTitle(QStringLiteral("我的收藏"));
    NotBuiltYetLabel::add(view());
}
