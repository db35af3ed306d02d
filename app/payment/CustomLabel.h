#pragma once

#include "platform/ui/Label.h"

#include <QColor>

// A label that can strike its text through: a bar 1.5 points thick in the line colour, as
// wide as the text measured on one line, centred in the label's height and placed by the
// label's horizontal alignment.
class CustomLabel : public platform::Label {
    Q_OBJECT
public:
    explicit CustomLabel(QWidget *parent = nullptr);

    bool strikeThroughEnabled() const { return m_strikeThroughEnabled; }
    void setStrikeThroughEnabled(bool on);
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color);
    // Where the bar is drawn; an empty rectangle while the strike is off.
    QRectF strikeRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_strikeThroughEnabled = false;
    QColor m_lineColor;
};
