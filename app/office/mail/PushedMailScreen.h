#pragma once

#include "core/BaseViewController.h"

// A mail screen pushed from an office tab's root: the tab bar (and with it the inbox's
// edit bar) is hidden while it shows; the tab root shows it again.
class PushedMailScreen : public BaseViewController {
    Q_OBJECT
public:
    explicit PushedMailScreen(QObject *parent = nullptr);
    void viewWillAppear(bool animated) override;
};
