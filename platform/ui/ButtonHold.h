#pragma once

#include <QPointer>
#include <memory>

class QAbstractButton;

namespace platform {

// A button that has started work answered later (a request) ignores taps until the answer
// or the failure arrives, so two quick taps send one request. The button keeps its look.
// The hold ends on release() or when the last copy of the hold goes (a completion block that
// carries it and is dropped unrun); holds on one button nest.
//
//     auto hold = ButtonHold::hold(sendButton);
//     request(..., [hold](const QVariant &reply) { hold->release(); ... });
class ButtonHold {
public:
    static std::shared_ptr<ButtonHold> hold(QAbstractButton *button);
    static bool isHeld(const QAbstractButton *button);

    ~ButtonHold();
    void release();

    ButtonHold(const ButtonHold &) = delete;
    ButtonHold &operator=(const ButtonHold &) = delete;

private:
    explicit ButtonHold(QAbstractButton *button);
    QPointer<QAbstractButton> m_button;
};

} // namespace platform
