#include "office/mail/OAMessageViewController.h"

#include "core/NotBuiltYetLabel.h"

OAMessageViewController::OAMessageViewController(QObject *parent) : BaseViewController(parent) {}

void OAMessageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("OA消息"));
    NotBuiltYetLabel::add(view());
}
