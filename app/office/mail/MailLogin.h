#pragma once

namespace platform {
class ViewController;
}

// The mail screens' logged-in test: true when a login is stored; otherwise the screen
// presents the login screen in its own navigation stack (once: not while it already
// presents a screen) and the caller sends nothing.
class MailLogin {
public:
    MailLogin() = delete;
    static bool ensure(platform::ViewController *screen);
};
