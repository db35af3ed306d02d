#include "account/LocationViewController.h"

#include "shell/NotBuiltYetLabel.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"

#include <QPushButton>

LocationViewController::LocationViewController(QObject *parent) : BaseViewController(parent) {}

void LocationViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    _initBackButton();
    NotBuiltYetLabel::add(view(), QStringLiteral("设置定位尚在建设中"));
}

void LocationViewController::_initBackButton()
{
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("backButton"));
    button->setFixedSize(44, 44);
    button->setFlat(true);
    button->setIcon(QIcon(platform::Images::named(QStringLiteral("返回按钮.png"))));
    button->setIconSize(QSize(44, 44));
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;}"));
    connect(button, &QPushButton::clicked, this, [this] { backAction(); });
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(button));
}

void LocationViewController::backAction() { dismissViewControllerAnimated(true); }
