#pragma once

#include "shell/BaseViewController.h"

// The manual location screen, presented in its own navigation stack and titled by its
// caller "设置定位"; it dismisses itself. The region lists and the confirmation arrive with
// the manual-location function; until then it shows its back button and a note.
class LocationViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit LocationViewController(QObject *parent = nullptr);

    void _initBackButton() override;
    Q_INVOKABLE void backAction() override;

protected:
    void viewDidLoad() override;
};
