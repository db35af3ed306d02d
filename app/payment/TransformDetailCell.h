#pragma once

#include "payment/CustomLabel.h"
#include "payment/TransformDetailModel.h"

#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>
#include <memory>


// A statement row: what the entry was, when, and its points. A spending shows the points
// deducted and, struck through in red, the cost before discount (hidden when there was no
// discount); a recharge reads "充值" and any other entry "活动奖励", both with a plus sign.
// The labels are filled from the model each time the row lays out.
class TransformDetailCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("TransformDetailCell"); }
    TransformDetailCell();

    // An entry's time, "yyyy-MM-dd HH:mm" in the device's time zone, from milliseconds since
    // 1970 with the milliseconds dropped; empty for a time no date can hold.
    static QString timeText(const QVariant &milliseconds);

    std::shared_ptr<TransformDetailModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<TransformDetailModel> &model);

    QLabel *transformNameLabel() const { return m_transformNameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *integralLabel() const { return m_integralLabel; }
    CustomLabel *totalIntegralLabel() const { return m_totalIntegralLabel; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<TransformDetailModel> m_model;
    QPointer<QLabel> m_transformNameLabel;
    QPointer<QLabel> m_timeLabel;
    QPointer<QLabel> m_integralLabel;
    QPointer<CustomLabel> m_totalIntegralLabel;
};
