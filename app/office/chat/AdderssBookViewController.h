#pragma once

#include "core/BaseViewController.h"

// The address book, third tab of the office tab bar. Its content arrives with its own function; until then it shows its title, its
// bar buttons and a note that it is not built yet.
class AdderssBookViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit AdderssBookViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
