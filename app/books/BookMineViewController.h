#pragma once

#include "core/BaseViewController.h"

// The user's audio books, third tab of the audio-book tab bar. Its content arrives with its own function; until then it shows its title, its
// bar buttons and a note that it is not built yet.
class BookMineViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BookMineViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
