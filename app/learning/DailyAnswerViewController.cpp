#include "learning/DailyAnswerViewController.h"

#include "core/DrawerButtons.h"
#include "core/NotBuiltYetLabel.h"

DailyAnswerViewController::DailyAnswerViewController(QObject *parent) : BaseViewController(parent) {}

void DailyAnswerViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("每日一题"));
    DrawerButtons::addLeft(this);
    DrawerButtons::addRight(this);
    NotBuiltYetLabel::add(view());
}
