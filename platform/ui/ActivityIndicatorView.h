#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QTimer;

namespace platform {

class ActivityIndicatorView;

// Supplies each circle's colour.
class ActivityIndicatorViewDelegate {
public:
    virtual ~ActivityIndicatorViewDelegate() = default;
    virtual QColor activityIndicatorView(ActivityIndicatorView *view, int circleIndex) = 0;
};

// The small activity indicator of a row of circles that pulse one after another.
// Its size follows the circles: width n × 2r + (n − 1) × spacing, height 2r.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicatorView(QWidget *parent = nullptr);

    void setNumberOfCircles(int n);
    int numberOfCircles() const { return m_circles; }
    void setRadius(int r);
    int radius() const { return m_radius; }
    void setInternalSpacing(int s);
    int internalSpacing() const { return m_spacing; }
    void setDuration(double seconds) { m_duration = seconds; }
    double duration() const { return m_duration; }
    void setDelegate(ActivityIndicatorViewDelegate *delegate);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    QColor circleColor(int index) const { return m_colors.value(index); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void resizeToFit();
    int m_circles = 5;
    int m_radius = 10;
    int m_spacing = 5;
    double m_duration = 1.0;
    ActivityIndicatorViewDelegate *m_delegate = nullptr;
    QList<QColor> m_colors;
    QTimer *m_timer;
    int m_phase = 0;
    bool m_animating = false;
};

} // namespace platform
