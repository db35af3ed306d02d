#include "teaching/RecordListViewController.h"

#include "core/NotBuiltYetLabel.h"

RecordListViewController::RecordListViewController(QObject *parent) : BaseViewController(parent) {}

void RecordListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("录音列表"));
    NotBuiltYetLabel::add(view());
}
