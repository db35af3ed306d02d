#include "teaching/RecordListViewController.h"

RecordListViewController::RecordListViewController(QObject *parent) : LocalItemListViewController(QStringLiteral("录音列表"), parent) {}
