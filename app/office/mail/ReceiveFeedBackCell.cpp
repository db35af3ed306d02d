/*
 * Builds a row with a receiver's name and two picture marks, received and read. Each setter stores
 * its flag and changes the picture together, so the getters agree with what is drawn.
 */
#include "office/mail/ReceiveFeedBackCell.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

namespace {

QPixmap feedbackMark(bool on)
{
    return platform::Images::named(on ? QStringLiteral("选中.png") : QStringLiteral("未选中.png"));
}

} // namespace

ReceiveFeedBackCell *ReceiveFeedBackCell::cell() { return new ReceiveFeedBackCell; }

ReceiveFeedBackCell::ReceiveFeedBackCell(QWidget *parent) : TableViewCell(identifier(), parent)
{
    m_nameLabel = new platform::Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_receiveState = new QLabel(contentView());
    m_receiveState->setObjectName(QStringLiteral("receiveState"));
    m_receiveState->setScaledContents(true);
    m_readState = new QLabel(contentView());
    m_readState->setObjectName(QStringLiteral("readState"));
    m_readState->setScaledContents(true);
    // Both setters run once here so that a new row has a picture before any data arrives.
    setReceiveStateHighlighted(false);
    setReadStateHighlighted(false);
}

void ReceiveFeedBackCell::setReceiveStateHighlighted(bool on)
{
    m_receiveOn = on;
    m_receiveState->setPixmap(feedbackMark(on));
}

void ReceiveFeedBackCell::setReadStateHighlighted(bool on)
{
    m_readOn = on;
    m_readState->setPixmap(feedbackMark(on));
}

void ReceiveFeedBackCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Falls back to the cell's own width while the content view has none yet.
    const int w = contentView()->width() > 0 ? contentView()->width() : width();
    // The marks stand under the two filter buttons, which share the right two thirds.
    m_nameLabel->setGeometry(15, 0, w / 3 - 15, kRowHeight);
    // Each mark is centred in its third: at width 360 the second third spans 120 to 240, so the
    // 22-point mark starts at 120 + 60 - 11 = 169, and the read mark at 289. Both sit at y 11 in
    // the 44-point row.
    m_receiveState->setGeometry(w / 3 + w / 6 - 11, (kRowHeight - 22) / 2, 22, 22);
    m_readState->setGeometry(2 * w / 3 + w / 6 - 11, (kRowHeight - 22) / 2, 22, 22);
}
