/*
 * Declares the screen that takes a name and password, together with the state its steps share. The
 * widgets, the keyboard helper and the remembered pair are filled in while the view loads, so
 * their getters give null or empty results before that. The button actions can also be invoked by
 * name through Qt's meta-object system, without a tap.
 */
#pragma once

#include "core/BaseViewController.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/ScrollView.h"

#include <QLineEdit>
#include <QPushButton>

// The one login screen. Presented as the root of its own navigation stack (which its back
// button, the terms page and registration rely on); closes itself after a successful login.
class LoginViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit LoginViewController(QObject *parent = nullptr);

    QLineEdit *nameTextFiled() const { return m_nameTextFiled; }
    QLineEdit *passWordTestFiled() const { return m_passWordTestFiled; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    QPushButton *rememberBtn() const { return m_rememberBtn; }

    bool shouldHiddenLeftNavigationItem() const { return m_shouldHiddenLeftNavigationItem; }
    // Takes effect only when set before the view loads: viewDidLoad reads the flag once to show or
    // hide the back button.
    void setShouldHiddenLeftNavigationItem(bool hidden) { m_shouldHiddenLeftNavigationItem = hidden; }
    bool isRemember() const { return m_isRemember; }
    double keyboardHeight() const;
    QString username() const { return m_username; }
    QString password() const { return m_password; }

    Q_INVOKABLE void loginAction();
    void loadlogin();
    void afterLoginAction(const QVariant &reply);
    Q_INVOKABLE void rememberAction();
    Q_INVOKABLE void xieyiAction();
    Q_INVOKABLE void registerAction();
    Q_INVOKABLE void backAction() override;

    bool textFieldShouldReturn(QLineEdit *field);
    void textFieldDidBeginEditing(QLineEdit *field);
    void keyboardWillShowAction(const QVariantMap &userInfo);
    void keyboardWillHideAction();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initView();
    void verify();
    void buildForm();

    // The widgets belong to the view's widget tree; each QPointer turns null if its widget is
    // deleted first.
    QPointer<QLineEdit> m_nameTextFiled;
    QPointer<QLineEdit> m_passWordTestFiled;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<QPushButton> m_rememberBtn;
    bool m_shouldHiddenLeftNavigationItem = false;
    bool m_isRemember = true;
    QPointer<platform::KeyboardAvoidance> m_keyboard;
    // The pair as read from the keychain at load; typing in the fields doesn't change it.
    QString m_username;
    QString m_password;
};
