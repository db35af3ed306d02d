#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A receiver row of the feedback list: the name and the reached and read marks, each
// showing its highlighted picture for "yes".
class ReceiveFeedBackCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;
    static QString identifier() { return QStringLiteral("FeedBackCellID"); }
    static ReceiveFeedBackCell *cell();
    explicit ReceiveFeedBackCell(QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *receiveState() const { return m_receiveState; }
    QLabel *readState() const { return m_readState; }
    bool isReceiveStateHighlighted() const { return m_receiveOn; }
    bool isReadStateHighlighted() const { return m_readOn; }
    void setReceiveStateHighlighted(bool on);
    void setReadStateHighlighted(bool on);

protected:
    void layoutSubviews() override;

private:
    QLabel *m_nameLabel;
    QLabel *m_receiveState;
    QLabel *m_readState;
    bool m_receiveOn = false;
    bool m_readOn = false;
};
