#include "teaching/DownLoadListViewController.h"

#include "core/NotBuiltYetLabel.h"

DownLoadListViewController::DownLoadListViewController(QObject *parent) : BaseViewController(parent) {}

void DownLoadListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("下载列表"));
    NotBuiltYetLabel::add(view());
}
