#pragma once

#include "office/mail/PushedMailScreen.h"

// The collected folder. Until its function is built it shows its title, the back button and a note.
class DidCollectMessageViewController : public PushedMailScreen {
    Q_OBJECT
public:
    explicit DidCollectMessageViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
