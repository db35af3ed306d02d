/*
 * Lets a caller go on only when a user code is stored; a null screen still gets false, with
 * nothing presented.
 */
#include "office/mail/MailLogin.h"

#include "office/mail/MailRequests.h"
#include "account/LoginViewController.h"
#include "core/BaseNavigationController.h"

bool MailLogin::ensure(platform::ViewController *screen)
{
    if (MailRequests::hasUserCode())
        return true;
    if (screen && !screen->presentedViewController())
        screen->presentViewController(new BaseNavigationController(new LoginViewController), true);
    return false;
}
