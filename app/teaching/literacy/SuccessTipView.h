#pragma once

#include <QWidget>

class SuccessTipDelegate;

// A tip to close or to practise again. Its panel (the subview tagged 10) and buttons come
// from the layout that holds it; each layout pass makes the background clear and rounds
// the panel's corners by 10.
class SuccessTipView : public QWidget {
    Q_OBJECT
public:
    explicit SuccessTipView(QWidget *parent = nullptr);
    void setDelegate(SuccessTipDelegate *delegate) { m_delegate = delegate; }

    // Layout actions.
    void closeAction();
    void practiceAgain();
    void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    SuccessTipDelegate *m_delegate = nullptr;
};
