#pragma once

#include "core/BaseViewController.h"

// The audio-book categories, second tab of the audio-book tab bar. Its content arrives with its own function; until then it shows its title, its
// bar buttons and a note that it is not built yet.
class BookCategoryViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BookCategoryViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
