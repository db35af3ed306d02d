#pragma once

#include "shell/BaseViewController.h"

// The advice board. Its content arrives with its own function; until then it shows its title, its
// bar buttons and a note that it is not built yet.
class AdviceViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit AdviceViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
