#include "learning/DailyAnswerViewController.h"

#include "shell/DrawerButtons.h"
#include "shell/NotBuiltYetLabel.h"

DailyAnswerViewController::DailyAnswerViewController(QObject *parent) : BaseViewController(parent) {}

void DailyAnswerViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("每日一题"));
    DrawerButtons::addLeft(this);
    DrawerButtons::addRight(this);
    NotBuiltYetLabel::add(view());
}
