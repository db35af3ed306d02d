#pragma once

#include "payment/BuyTipsAlertViewDelegate.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>

class ColumnModel;
class QAbstractButton;
class QPushButton;

// The buy-with-points prompt: a shade over the whole screen with a rounded box naming the
// item, its cost in points and the user's points, and a buy and a cancel button. It only
// shows and reports: both buttons tell the delegate and nothing else; the prompt never
// hides or removes itself, and whether the points suffice is the caller's to decide.
//
// The delegate is held weakly: it must be a QObject, and once it is destroyed both buttons
// do nothing. The model fills the labels and is not kept.
class BuyTipsAlertView : public QWidget {
    Q_OBJECT
public:
    // The prompt at its own fixed frame: the whole phone screen.
    BuyTipsAlertView();

    BuyTipsAlertViewDelegate *delegate() const;
    // A delegate that is not a QObject cannot be watched and is not taken.
    void setDelegate(BuyTipsAlertViewDelegate *delegate);
    void setModel(const std::shared_ptr<ColumnModel> &model);

    void clickBuy(QAbstractButton *sender);
    void clickCancel(QAbstractButton *sender);

    QWidget *backgroundView() const { return m_backgroundView; }
    QWidget *tipsView() const { return m_tipsView; }
    QLabel *buyItemName() const { return m_buyItemName; }
    QLabel *costScore() const { return m_costScore; }
    QLabel *ownScore() const { return m_ownScore; }

private:
    QPointer<QWidget> m_backgroundView;
    QPointer<QWidget> m_tipsView;
    QPointer<QLabel> m_buyItemName;
    QPointer<QLabel> m_costScore;
    QPointer<QLabel> m_ownScore;
    QPointer<QObject> m_delegateObject;
    BuyTipsAlertViewDelegate *m_delegate = nullptr;
};
