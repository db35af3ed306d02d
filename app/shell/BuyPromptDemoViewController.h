#pragma once

#include "core/BaseViewController.h"
#include "payment/BuyTipsAlertView.h"

#include <QPointer>

#include <memory>

class ColumnModel;

// A stand-in for the paid-content screens that offer items for points, so the prompt can be
// reached before they exist: it shows the prompt for a demo column the way they will (the
// column filled, itself the delegate, the prompt added over its view). 我的积分 is the stored
// account's balance, as its profile gives it (blank until the profile answers, 0 for nobody
// logged in). Buy presents the points recharge and leaves the prompt in place; cancel
// removes the prompt and closes.
class BuyPromptDemoViewController : public BaseViewController, public BuyTipsAlertViewDelegate {
    Q_OBJECT
public:
    explicit BuyPromptDemoViewController(QObject *parent = nullptr);

    BuyTipsAlertView *prompt() const { return m_prompt; }
    void clickBuyButton(QAbstractButton *sender) override;
    void clickCancelWithSelf(BuyTipsAlertView *view) override;

protected:
    void viewDidLoad() override;

private:
    void loadOwnScore();

    QPointer<BuyTipsAlertView> m_prompt;
    std::shared_ptr<ColumnModel> m_column;
};
