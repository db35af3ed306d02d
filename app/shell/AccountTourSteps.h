#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the account screens, from the logged-out right menu: the login
// screen, a login as the demo member, the right menu and the advice board logged in, the
// personal centre, the profile editor, the password change and the greeting view. Each
// step runs after the previous one has settled; the run ends logged in.
class AccountTourSteps {
public:
    AccountTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
    // The login of those steps alone, with nothing shot, ending on the home screen with the
    // drawer closed: for a run that starts past the account screens.
    static QList<std::function<void()>> loginSteps();
};
