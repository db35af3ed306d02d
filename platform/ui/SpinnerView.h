#pragma once

#include <QWidget>

class QTimer;

namespace platform {

// The small spinning wheel shown while something loads (gray on light backgrounds).
class SpinnerView : public QWidget {
    Q_OBJECT
public:
    explicit SpinnerView(QWidget *parent = nullptr);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_angle = 0;
    bool m_animating = false;
};

} // namespace platform
