/*
 * Shows the purchase prompt over an empty screen for one made-up column and feeds it the points of
 * the stored account. viewDidLoad fills the column and hands it to the prompt before the balance
 * is known; loadOwnScore later writes the balance into that same column and passes it to the
 * prompt again. The prompt reports its buttons through the delegate methods, where buying opens
 * the recharge screen and cancelling closes this one.
 */
#include "shell/BuyPromptDemoViewController.h"

#include "account/OAAcountTool.h"
#include "account/PersonalCenterViewController.h"
#include "account/UserInfoRecord.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataService.h"
#include "model/JsonValue.h"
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

    m_column = std::make_shared<ColumnModel>();
    m_column->setItemName(QStringLiteral("校园安全微课"));
    m_column->setINTEGRAL(20);
    m_column->setDISCOUNT(16);
    m_prompt = new BuyTipsAlertView;
    m_prompt->setDelegate(this);
    m_prompt->setModel(m_column);
    m_prompt->setParent(view());
    m_prompt->show();
    loadOwnScore();
}

void BuyPromptDemoViewController::loadOwnScore()
{
    const QString userCode = OAAcountTool::getOAUserCode();
    if (userCode.isEmpty()) {
        // Without a user code there is no profile to ask for, so the 0 is set at once and no
        // request goes out.
        m_column->setUserScore(0);
        m_prompt->setModel(m_column);
        return;
    }
    // The reply can arrive after this screen is gone, so the callback holds a guarded pointer
    // instead of a bare this.
    QPointer<BuyPromptDemoViewController> self(this);
    DOVDataService::requestWithURL(PersonalCenterViewController::profilePath(), {{QStringLiteral("userCode"), userCode}},
                                   QStringLiteral("GET"), [self](const QVariant &reply) {
                                       const QVariant integral = UserInfoRecord::fromReply(reply).value(QStringLiteral("integral"));
                                       // The prompt is checked as well, because cancel deletes it
                                       // while this controller may still be alive.
                                       if (!self || !self->m_prompt)
                                           return;
                                       // A profile that names no points has none: 0, never a blank.
                                       self->m_column->setUserScore(JsonValue::isSet(integral) ? JsonValue::intValue(integral) : 0);
                                       self->m_prompt->setModel(self->m_column);
                                   });
}

void BuyPromptDemoViewController::clickBuyButton(QAbstractButton *)
{
    // The demo column is never charged: the recharge comes, the prompt stays.
    presentViewController(new BaseNavigationController(new PayViewController), true);
}

void BuyPromptDemoViewController::clickCancelWithSelf(BuyTipsAlertView *view)
{
    // Deletion waits for the event loop, so the prompt stays valid until the handler that made
    // this call has returned.
    view->deleteLater();
    dismissViewControllerAnimated(true);
}
