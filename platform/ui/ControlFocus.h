#pragma once

#include <QObject>

namespace platform {

// Controls (buttons, switches, sliders) never take the focus on a click, as on the phone,
// where only a text input becomes the first responder. A tap on a button while a field is
// being edited reaches the button without first ending the editing, so the keyboard does
// not go away under the finger and move the button before the release. The control's own
// action decides whether editing ends. Tab still reaches them.
class ControlFocus : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace platform
