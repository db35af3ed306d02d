#pragma once

#include <QWidget>

class FailedTipDelegate;

// A tip to close or to write the character again. Its panel (the subview tagged 11) and
// buttons come from the layout that holds it; each layout pass makes the background clear
// and rounds the panel's corners by 10.
class FailedTipView : public QWidget {
    Q_OBJECT
public:
    explicit FailedTipView(QWidget *parent = nullptr);
    void setDelegate(FailedTipDelegate *delegate) { m_delegate = delegate; }

    // Layout actions.
    void close();
    void writeAgain();
    void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    FailedTipDelegate *m_delegate = nullptr;
};
