#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// The user-name row of the personal centre, with the member-level badge between its two
// end caps.
class VipTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit VipTableViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    QLabel *leftImageView() const { return m_leftImageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QLabel *label2() const { return m_label2; }
    QLabel *lImageV() const { return m_lImageV; }
    QLabel *rImageV() const { return m_rImageV; }

    // Sets the badge text and places the badge at x 250, y 15, as wide as its one-line
    // text and 20 tall, with the end caps against it.
    void setBadgeText(const QString &text);

private:
    void creatView();

    QLabel *m_leftImageView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_lImageV = nullptr;
    QLabel *m_rImageV = nullptr;
};
