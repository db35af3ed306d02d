#pragma once

#include "core/BaseViewController.h"

// What the office row shows while the office gate (login, review, joining, agreement) is
// not built: a presented screen saying the office is not available yet, with a back button
// that dismisses it.
class OfficeUnavailableViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit OfficeUnavailableViewController(QObject *parent = nullptr);
    Q_INVOKABLE void backAction() override;

protected:
    void viewDidLoad() override;
};
