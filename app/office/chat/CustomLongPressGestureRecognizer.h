#pragma once

#include "office/chat/text/BubbleTextView.h"

#include <QObject>
#include <memory>

// A long press on a bubble, carrying the row it was made for and a bubble text view of its
// own; nothing installs one.
class CustomLongPressGestureRecognizer : public QObject {
    Q_OBJECT
public:
    explicit CustomLongPressGestureRecognizer(QObject *parent = nullptr)
        : QObject(parent), m_label(std::make_unique<BubbleTextView>())
    {
    }

    qint32 currentNum() const { return m_currentNum; }
    void setCurrentNum(qint32 n) { m_currentNum = n; }
    BubbleTextView *label() const { return m_label.get(); }

private:
    qint32 m_currentNum = 0;
    std::unique_ptr<BubbleTextView> m_label;
};
