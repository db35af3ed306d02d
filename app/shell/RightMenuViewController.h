#pragma once

#include "shell/BaseViewController.h"

// The right drawer (200 points). Its rows (login, personal centre, location, push switch,
// logout) arrive with the login function; until then it shows a note.
class RightMenuViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit RightMenuViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
