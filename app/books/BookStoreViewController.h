#pragma once

#include "core/BaseViewController.h"

// The book shop (first screen of its function). Its content arrives with its own function; until then it shows its title, its
// bar buttons and a note that it is not built yet.
class BookStoreViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BookStoreViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
