#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

// The daily question's empty state: a picture, the message line and "UNDER CONSTRUCTION"
// below a rule. The caller sets the frame and the message.
class NoResultBG : public QWidget {
    Q_OBJECT
public:
    explicit NoResultBG(const QRect &frame, QWidget *parent = nullptr);
    QLabel *construction() const { return m_construction; }

private:
    void addViews();
    QPointer<QLabel> m_construction;
};
