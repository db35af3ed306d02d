/*
 * Fills the presented office screen with a title, a back button and a notice once the base has
 * loaded its view; backAction() undoes the presentation rather than popping a stack.
 */
#include "shell/OfficeUnavailableViewController.h"

#include "core/NotBuiltYetLabel.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"

#include <QPushButton>

OfficeUnavailableViewController::OfficeUnavailableViewController(QObject *parent) : BaseViewController(parent) {}

void OfficeUnavailableViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("办公"));
    _initBackButton();
    NotBuiltYetLabel::add(view(), QStringLiteral("办公功能暂未开放"));
}

void OfficeUnavailableViewController::backAction() { dismissViewControllerAnimated(true); }
