#include "shell/BuyPromptDemoViewController.h"

#include "core/BaseNavigationController.h"
#include "model/ColumnModel.h"
#include "payment/BuyTipsAlertView.h"
#include "payment/PayViewController.h"

#include "platform/ui/Label.h"

BuyPromptDemoViewController::BuyPromptDemoViewController(QObject *parent) : BaseViewController(parent) {}

void BuyPromptDemoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("购买提示"));
    auto *note = new platform::Label(QStringLiteral("校园安全微课（示例栏目）"), view());
    note->setObjectName(QStringLiteral("demoNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setGeometry(0, 40, view()->width(), 30);

    auto column = std::make_shared<ColumnModel>();
    column->setItemName(QStringLiteral("校园安全微课"));
    column->setINTEGRAL(20);
    column->setDISCOUNT(16);
    column->setUserScore(5);
    m_prompt = new BuyTipsAlertView;
    m_prompt->setDelegate(this);
    m_prompt->setModel(column);
    m_prompt->setParent(view());
    m_prompt->show();
}

void BuyPromptDemoViewController::clickBuyButton(QAbstractButton *)
{
    // The demo balance never suffices: the recharge comes, the prompt stays.
    presentViewController(new BaseNavigationController(new PayViewController), true);
}

void BuyPromptDemoViewController::clickCancelWithSelf(BuyTipsAlertView *view)
{
    view->deleteLater();
    dismissViewControllerAnimated(true);
}
