#include "teaching/DownLoadListViewController.h"

DownLoadListViewController::DownLoadListViewController(QObject *parent) : LocalItemListViewController(QStringLiteral("下载列表"), parent) {}
