#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the office mail, logged in as the demo member: open the office
// tab bar as the drawer's centre, shoot the inbox, its pop-up menu and its edit mode with
// two mails chosen, open the first mail (it has attachments), download its HTML page and
// shoot the detail, then open the page and shoot it; then compose with the category
// drop-down open, the recipient tree with its first section open and marked, and the
// receivers' feedback of a demo sent mail with its received filter open; and go back. Each
// step runs after the previous one has settled.
class MailTourSteps {
public:
    MailTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
