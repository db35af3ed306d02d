#pragma once

class BuyTipsAlertView;
class QAbstractButton;

// What a buy-with-points prompt tells its owner. Both are optional: the defaults do nothing.
class BuyTipsAlertViewDelegate {
public:
    virtual ~BuyTipsAlertViewDelegate() = default;
    // The user wants to buy; the button is the one tapped.
    virtual void clickBuyButton(QAbstractButton *) {}
    // The user declined; removing the prompt is the owner's business.
    virtual void clickCancelWithSelf(BuyTipsAlertView *) {}
};
