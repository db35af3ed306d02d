#pragma once

#include "platform/ui/ScrollView.h"
#include "core/BaseViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>


// "修改密码": the old password and the new one twice, sent to the news-and-user server.
// Pushed by the personal centre; pops itself when the server answers.
class ChangePassWordViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit ChangePassWordViewController(QObject *parent = nullptr);
    ~ChangePassWordViewController() override;

    static QString passwordPath() { return QStringLiteral("/retailUserManager/editUserPassToInterface"); }
    // The new-password pattern: six to eight letters or digits and nothing else, as at registration.
    static QString regexUserPass() { return QStringLiteral("^[a-zA-Z0-9]{6,8}$"); }
    // The first failing check's message, or an empty text when the form may be sent.
    static QString validationMessage(const QString &oldPass, const QString &newPass, const QString &again);

    QLineEdit *oldPassTF() const { return m_oldPassTF; }
    QLineEdit *userpassTF() const { return m_userpassTF; }
    QLineEdit *againPassTF() const { return m_againPassTF; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    QString userCode() const { return m_userCode; }
    double keyboardHeight() const { return m_keyboardHeight; }

    Q_INVOKABLE void confirmAction();
    void loadData();
    void afterload(const QVariantMap &reply);
    void textFieldDidBeginEditing(QLineEdit *field);
    bool textFieldShouldReturn(QLineEdit *field);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();

    QPointer<QLineEdit> m_oldPassTF;
    QPointer<QLineEdit> m_userpassTF;
    QPointer<QLineEdit> m_againPassTF;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<QLabel> m_label;
    QPointer<QLabel> m_label1;
    QPointer<QLabel> m_label2;
    QPointer<QPushButton> m_confirmButton;
    QString m_userCode;
    QString m_sentPassword;
    double m_keyboardHeight = 0;
};
