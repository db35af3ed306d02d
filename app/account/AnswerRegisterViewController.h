/*
 * Declares one controller that serves as data source and delegate of the year wheel and as
 * delegate of the city picker, so choices come back as virtual calls and end up in the line edits.
 * Widgets are created in viewDidLoad and held by QPointer: the accessors return null before that,
 * and again once Qt has deleted the widget.
 */
#pragma once

#include "platform/ui/PickerView.h"
#include "account/CityPickerView.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/ScrollView.h"
#include "core/BaseViewController.h"
#include "core/SlideUpPanel.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

// The registration form, pushed onto the login screen's stack: account name, password
// twice, full name, province, city and district (city picker), school and entry year
// (year wheel). Checks the input, sends one request and, on success, returns to the screen
// below without logging in.
class AnswerRegisterViewController : public BaseViewController,
                                     public platform::PickerViewDataSource,
                                     public platform::PickerViewDelegate,
                                     public CityPickerViewDelegate {
    Q_OBJECT
public:
    explicit AnswerRegisterViewController(QObject *parent = nullptr);

    QLineEdit *userNameTextField() const { return m_userNameTextField; }
    QLineEdit *passWordTextField() const { return m_passWordTextField; }
    QLineEdit *confirmPassTextField() const { return m_confirmPassTextField; }
    QLineEdit *nameTextField() const { return m_nameTextField; }
    QLineEdit *provinceTextField() const { return m_provinceTextField; }
    QLineEdit *cityTextField() const { return m_cityTextField; }
    QLineEdit *countryTextField() const { return m_countryTextField; }
    QLineEdit *schoolTextField() const { return m_schoolTextField; }
    QLineEdit *schoolYearTextField() const { return m_schoolYearTextField; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    CityPickerView *cityPicker() const { return m_cityPicker; }
    QWidget *inSchoolYearPicker() const { return m_inSchoolYearPicker; }
    platform::PickerView *yearPicker() const { return m_yearPicker; }
    // Returns a copy, so changing it does not alter the wheel.
    QStringList yearArray() const { return m_yearArray; }
    double keyboardHeight() const;

    Q_INVOKABLE void redisterAnswer();
    // Sends without checking; redisterAnswer is the entry that checks first.
    void registerAnswer();
    // Expects a dictionary; registerAnswer has already sorted out other replies.
    void afterRegisterAnswer(const QVariant &reply);
    void showInSchoolyearPicker();
    Q_INVOKABLE void hideInSchoolyearPicker();
    // True lets the keyboard edit the field, false means that a panel was opened for it.
    bool textFieldShouldBeginEditing(QLineEdit *field);
    void textFieldDidBeginEditing(QLineEdit *field);
    void keyboardWillShowAction(const QVariantMap &userInfo);
    void keyboardWillHideAction();

    // The year wheel.
    int numberOfComponentsInPickerView(platform::PickerView *picker) override;
    // The component is ignored, as the wheel has a single column.
    int numberOfRowsInComponent(platform::PickerView *picker, int component) override;
    QString titleForRow(platform::PickerView *picker, int row, int component) override;
    void didSelectRow(platform::PickerView *picker, int row, int component) override;

    // The city picker.
    void cancelCityPickerView(CityPickerView *picker) override;
    void ensureCityPickerView(CityPickerView *picker) override;
    // The only place where the three region fields are filled.
    void cityPickerDidSelectProvince(const QString &province, const QString &city, const QString &district) override;

protected:
    void viewDidLoad() override;
    // Watches the line edits only for presses on read-only ones and for focus; other events go to
    // the base class.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void initInSchoolyearPicker();
    void initCityPickerView();

    // The text in these edits is the form's whole state; no separate copy of the input is kept.
    QPointer<QLineEdit> m_userNameTextField, m_passWordTextField, m_confirmPassTextField, m_nameTextField,
        m_provinceTextField, m_cityTextField, m_countryTextField, m_schoolTextField, m_schoolYearTextField;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<CityPickerView> m_cityPicker;
    QPointer<SlideUpPanel> m_inSchoolYearPicker;
    QPointer<platform::PickerView> m_yearPicker;
    // Must be filled before the wheel loads its rows, and the wheel reloaded after a change.
    QStringList m_yearArray;
    // Null until viewDidLoad, so the keyboard methods check it before passing anything on.
    QPointer<platform::KeyboardAvoidance> m_keyboard;
};
