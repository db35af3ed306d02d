#pragma once

class QWidget;

// The layout pass the two practice tips share: a clear background and the tagged panel
// with corners rounded by 10, its content clipped.
class TipPanel {
public:
    static void layout(QWidget *tip, int panelTag);
    static bool isRounded(const QWidget *panel);
};
