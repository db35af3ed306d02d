#pragma once

class QWidget;

// What the word strip reports: its two arrows and a tapped character button.
class BottomMenuDelegate {
public:
    virtual ~BottomMenuDelegate() = default;
    virtual void previousAction() = 0;
    virtual void nextAction() = 0;
    virtual void selectActionWithButton(QWidget *button) = 0;
};
