#pragma once

#include "core/BaseViewController.h"

#include <QLineEdit>
#include <QPointer>

// "OA登录": a chat login form with a name and a password. Logging in stores both (trimmed)
// under their own keys and reconnects the chat stream, which still logs in with the stored
// office account; logging out removes them and disconnects. Presented by the recent chats'
// loginXmpp, which no control calls.
class OALoginViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit OALoginViewController(QObject *parent = nullptr);

    QLineEdit *OAUserNameTextField() const { return m_userName; }
    QLineEdit *OAPasswordTextField() const { return m_password; }

    void OALoginAction();
    void loginout();
    void backAction() override;

protected:
    void viewDidLoad() override;

private:
    void initNavBarButton();

    QPointer<QLineEdit> m_userName;
    QPointer<QLineEdit> m_password;
};
