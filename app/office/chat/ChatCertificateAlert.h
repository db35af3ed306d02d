#pragma once

#include <QString>

// Tells the person, once in a run, that the chat server's certificate is not trusted, so the
// chat stays offline (it keeps trying in the background): called when a chat screen appears.
class ChatCertificateAlert {
public:
    // Shows the alert when the chat's last connection attempt refused the server's
    // certificate and the alert has not been shown yet; answers whether it showed it.
    static bool showIfRefused();
    static QString text();
};
