#pragma once

#include "office/mail/PushedMailScreen.h"

// The trash. Until its function is built it shows its title, the back button and a note.
class DidDeleteViewController : public PushedMailScreen {
    Q_OBJECT
public:
    explicit DidDeleteViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
