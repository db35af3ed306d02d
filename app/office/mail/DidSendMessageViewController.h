#pragma once

#include "office/mail/PushedMailScreen.h"

// The sent folder. Until its function is built it shows its title, the back button and a note.
class DidSendMessageViewController : public PushedMailScreen {
    Q_OBJECT
public:
    explicit DidSendMessageViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
