#pragma once

class BaseViewController;

// What the office row of a menu opens. Logged out: the login screen. Logged in: a fresh
// login on the office server with the stored name and password decides between the
// pending-review message, the organisation join, the agreement and the office tab bar.
// It stores nothing but, once the agreement is newly signed, the fresh login reply.
class OfficeGate {
public:
    // Returns at once; the menu shows its overlay while the request is out. Nothing happens
    // on the reply once the menu has gone.
    static void openOffice(BaseViewController *menu);
    // A new office tab bar becomes the drawer's centre (closing an open drawer, animated).
    static void jumpToTabbar();
};
