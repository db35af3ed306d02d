#pragma once

#include <QPointer>
#include <QWidget>

#include <QAbstractButton>
#include <QPushButton>

class TimeViewDelegate {
public:
    virtual ~TimeViewDelegate() = default;
    // The chosen duration button (tag 0 to 3), or null when none was chosen.
    virtual void startTimerWithSelectedButton(QAbstractButton *selected) = 0;
};

// The reader's sleep-timer chooser: 15, 30, 45 and 60 minutes (tags 0 to 3) and a start
// button; the chosen duration stays marked, also after starting.
class TimeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    explicit TimeView(QWidget *parent = nullptr);

    void setDelegate(TimeViewDelegate *delegate) { m_delegate = delegate; }
    QPushButton *fifteenButton() const { return m_durations[0]; }
    QPushButton *thirtyButton() const { return m_durations[1]; }
    QPushButton *fourtyButton() const { return m_durations[2]; }
    QPushButton *oneHourButton() const { return m_durations[3]; }
    QPushButton *startButton() const { return m_startButton; }
    QAbstractButton *selectedButton() const { return m_selectedButton; }
    QAbstractButton *lastButton() const { return m_lastButton; }

    void clickTimeButton(QPushButton *sender);
    void clickStart();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QPushButton> m_durations[4];
    QPointer<QPushButton> m_startButton;
    QPointer<QAbstractButton> m_selectedButton;
    QPointer<QAbstractButton> m_lastButton;
    TimeViewDelegate *m_delegate = nullptr;
};
