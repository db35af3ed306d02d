#pragma once

#include "core/BaseViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVariantMap>

namespace platform {
class ScrollView;
}

// The donation form, a centre screen of the drawer: how many have donated, the donor's name
// and phone, the amount in whole yuan with a minus and a plus button, the teacher's name and
// phone, school and class; the donate button creates a donation order on the main site and
// pays it through WeChat Pay (without asking whether WeChat is installed).
class DonateViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit DonateViewController(QObject *parent = nullptr);

    enum CountButtonTag { MinusTag = 0, PlusTag = 1 };

    QLineEdit *nameTextField() const { return m_nameTextField; }
    QLineEdit *teleTextField() const { return m_teleTextField; }
    QLineEdit *countTextField() const { return m_countTextField; }
    QLineEdit *teacherNameTextField() const { return m_teacherNameTextField; }
    QLineEdit *teacherTeleTextField() const { return m_teacherTeleTextField; }
    QLineEdit *schoolTextField() const { return m_schoolTextField; }
    QLineEdit *classTextField() const { return m_classTextField; }
    QLabel *countLabel() const { return m_countLabel; }
    QPushButton *donateButton() const { return m_donateButton; }

    void clickCountButton(int tag);
    Q_INVOKABLE void clickConfirm();
    void readytoPay();
    void payWithResult(const QVariant &reply);
    void keyboardWillShowAction(const QVariantMap &userInfo);
    void keyboardWillHideAction();
    void setupMenuButton();

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    QLineEdit *addField(const QString &caption, const QString &name, int y);
    static void alert(const QString &message);

    QPointer<platform::ScrollView> m_scrollView;
    QPointer<QWidget> m_containerView;
    QPointer<QLineEdit> m_nameTextField, m_teleTextField, m_countTextField, m_teacherNameTextField,
        m_teacherTeleTextField, m_schoolTextField, m_classTextField;
    QPointer<QLabel> m_countLabel;
    QPointer<QPushButton> m_donateButton;
    double m_keyboardHeight = 0;
    bool m_isFromAnotherTF = false;
};
