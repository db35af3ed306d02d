/*
 * Builds a two-line statement row and fills it from a shared entry model. The constructor creates
 * the labels with fixed frames; setModel stores the entry and runs layoutSubviews, which derives
 * the texts from it again on every pass.
 */
#include "payment/TransformDetailCell.h"

#include "Tool/DeviceDateFormat.h"
#include "model/JsonValue.h"

#include "platform/ui/Fonts.h"

#include <QDateTime>

TransformDetailCell::TransformDetailCell() : platform::TableViewCell(reuseIdentifier())
{
    setSelectionStyle(SelectionStyle::None);
    m_transformNameLabel = new platform::Label(contentView());
    m_transformNameLabel->setObjectName(QStringLiteral("transformNameLabel"));
    // The left column spans x 15 to 185 and the right one 190 to 305, so long texts have a gap of
    // 5 between them. The lower line ends at y 58.
    m_transformNameLabel->setGeometry(15, 8, 170, 26);
    m_timeLabel = new platform::Label(contentView());
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setFont(platform::Fonts::system(12));
    m_timeLabel->setStyleSheet(QStringLiteral("color: #8e8e93;"));
    m_timeLabel->setGeometry(15, 36, 170, 22);
    m_integralLabel = new platform::Label(contentView());
    m_integralLabel->setObjectName(QStringLiteral("integralLabel"));
    m_integralLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_integralLabel->setGeometry(190, 8, 115, 26);
    m_totalIntegralLabel = new CustomLabel(contentView());
    m_totalIntegralLabel->setObjectName(QStringLiteral("totalIntegralLabel"));
    m_totalIntegralLabel->setFont(platform::Fonts::system(12));
    m_totalIntegralLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalIntegralLabel->setGeometry(190, 36, 115, 22);
}

void TransformDetailCell::setModel(const std::shared_ptr<TransformDetailModel> &model)
{
    m_model = model;
    layoutSubviews();
}

void TransformDetailCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // A layout pass can come before setModel has supplied an entry; the labels then keep what they
    // held.
    if (!m_model || !m_transformNameLabel)
        return;
    const TransformDetailModel &m = *m_model;
    // The article's name wins and the column's name stands in when it is empty. Only type 2 keeps
    // this text, as the else branch below overwrites it.
    m_transformNameLabel->setText(JsonValue::isNonEmpty(m.ARTICLENAME()) ? JsonValue::text(m.ARTICLENAME())
                                                                          : JsonValue::text(m.COLUMNNAME()));
    const qint64 type = JsonValue::intValue(m.INTEGRALDETAILTYPE());
    // With a real cost of 80, a total of 100 and a discount of 80, the row reads "- 80 积分" above a
    // struck "- 100 积分".
    if (type == 2) {
        m_integralLabel->setText(QStringLiteral("- %1 积分").arg(JsonValue::text(m.REALINTEGRAL())));
        m_totalIntegralLabel->setStrikeThroughEnabled(true);
        m_totalIntegralLabel->setLineColor(Qt::red);
        m_totalIntegralLabel->setText(QStringLiteral("- %1 积分").arg(JsonValue::text(m.TOTALINTEGRAL())));
        // A discount of 100 means the full price was paid. The call also shows the label again
        // when a reused cell last held a recharge, which hides it.
        m_totalIntegralLabel->setHidden(JsonValue::intValue(m.DISCOUNT()) == 100);
    } else {
        m_totalIntegralLabel->setHidden(true);
        m_integralLabel->setText(QStringLiteral("+ %1 积分").arg(JsonValue::text(m.TOTALINTEGRAL())));
        m_transformNameLabel->setText(type == 1 ? QStringLiteral("充值") : QStringLiteral("活动奖励"));
    }
    m_timeLabel->setText(timeText(m.INTEGRALDETAILCREATETIME()));
}

QString TransformDetailCell::timeText(const QVariant &milliseconds)
{
    // Whole seconds: the milliseconds are dropped before the time is formatted.
    const qint64 seconds = JsonValue::intValue(milliseconds) / 1000;
    // 1500000000999 ms becomes 1500000000 s, so the last 999 ms never reach the formatter.
    return DeviceDateFormat::format(QDateTime::fromSecsSinceEpoch(seconds), QStringLiteral("yyyy-MM-dd HH:mm"));
}
