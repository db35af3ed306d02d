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

    // Sets the badge text and places the badge at y 15, as wide as its one-line text and 20
    // tall, with the end caps against it: at x 250 where the right cap then ends inside the
    // row, further left where a longer text would run past the window's edge.
    void setBadgeText(const QString &text);
    // The badge's x for a text of badgeWidth in a row of rowWidth (0: not laid out yet).
    static int badgeX(int badgeWidth, int rowWidth);

    static constexpr int kBadgeX = 250;
    static constexpr int kBadgeY = 15;
    static constexpr int kBadgeHeight = 20;
    static constexpr int kCapWidth = 9;
    // Room kept between the right cap and the row's end, and between the name and the left cap.
    static constexpr int kEdgeMargin = 8;
    static constexpr int kNameGap = 6;
    static constexpr int kNameX = 170;
    static constexpr int kNameWidth = 80;

protected:
    void layoutSubviews() override;

private:
    void creatView();
    void layoutBadge();

    QLabel *m_leftImageView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_lImageV = nullptr;
    QLabel *m_rImageV = nullptr;
};
