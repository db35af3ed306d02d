#pragma once

#include "platform/ui/DatePicker.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/ScrollView.h"
#include "account/CityPickerView.h"
#include "core/BaseViewController.h"
#include "core/SlideUpPanel.h"
#include "platform/ui/PickerView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>


// "修改信息": the profile form (user name, province, city, district, full name, birth date,
// school, school year, phone) filled from the personal centre's record, checked, and sent
// to the news-and-user server. The birth date, the school year and the place come from
// panels that slide up from the bottom.
class EditUserInfoViewController : public BaseViewController,
                                   public platform::PickerViewDataSource,
                                   public platform::PickerViewDelegate,
                                   public CityPickerViewDelegate {
    Q_OBJECT
public:
    explicit EditUserInfoViewController(QObject *parent = nullptr);
    ~EditUserInfoViewController() override;

    static QString editPath() { return QStringLiteral("/retailUserManager/editUserInfoToInterface.action"); }
    static QString regexUserName() { return QStringLiteral("(?!^\\d+$)(?!^[_]+$)^[a-zA-Z0-9]{1}([a-zA-Z0-9]|[_]){4,15}$"); }
    static QString regexPhone()
    {
        return QStringLiteral("^(0|86|17951)?(13[0-9]|15[012356789]|17[678]|18[0-9]|14[57])[0-9]{8}$");
    }
    // The first failing check's message for the nine texts in form order, or an empty text.
    static QString validationMessage(const QStringList &fields);
    // "yyyy-MM-dd" split into its three texts; false when the text is not of that form.
    static bool splitBirthDate(const QString &text, QString *year, QString *month, QString *day);

    QVariantMap userInfoDic() const { return m_userInfoDic; }
    void setUserInfoDic(const QVariantMap &record) { m_userInfoDic = record; }
    QStringList yearArray() const { return m_yearArray; }
    double keyboardHeight() const;

    QLineEdit *userNameTextFiled() const { return m_fields[0]; }
    QLineEdit *provinceTextFiled() const { return m_fields[1]; }
    QLineEdit *cityTextFiled() const { return m_fields[2]; }
    QLineEdit *districtTextFiled() const { return m_fields[3]; }
    QLineEdit *userRealNameTextFiled() const { return m_fields[4]; }
    QLineEdit *birthDateTextFiled() const { return m_fields[5]; }
    QLineEdit *schoolNameTextFiled() const { return m_fields[6]; }
    QLineEdit *inschoolYearTextFiled() const { return m_fields[7]; }
    QLineEdit *phoneTextFiled() const { return m_fields[8]; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    QWidget *datePickerView() const { return m_datePickerView; }
    QWidget *inSchoolYearPicker() const { return m_inSchoolYearPicker; }
    platform::PickerView *yearPicker() const { return m_yearPicker; }
    platform::DatePicker *datePickerControl() const { return m_datePicker; }
    CityPickerView *cityPicker() const { return m_cityPicker; }

    void setMessage();
    Q_INVOKABLE void datePicker();
    Q_INVOKABLE void inSchoolYear();
    Q_INVOKABLE void selectCity();
    void showDatePickerView();
    void hideDatePickerView();
    void showInSchoolyearPicker();
    void hideInSchoolyearPicker();
    void datePickerValueChanged();
    Q_INVOKABLE void confirmEditUserInfo();
    void commitEdit();
    void afterEditUserInfo(const QVariantMap &reply);
    void textFieldDidBeginEditing(QLineEdit *field);

    // The year picker.
    int numberOfRowsInComponent(platform::PickerView *, int) override { return int(m_yearArray.size()); }
    QString titleForRow(platform::PickerView *, int row, int) override { return m_yearArray.value(row); }
    void didSelectRow(platform::PickerView *, int row, int component) override;

    // The city picker.
    void cancelCityPickerView(CityPickerView *picker) override;
    void ensureCityPickerView(CityPickerView *picker) override;
    void cityPickerDidSelectProvince(const QString &province, const QString &city, const QString &district) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void initDatePicker();
    void initInSchoolyearPicker();
    void initCityPickerView();

    QVariantMap m_userInfoDic;
    QPointer<platform::KeyboardAvoidance> m_keyboard;
    QStringList m_yearArray;
    QPointer<platform::ScrollView> m_scrollView;
    QLineEdit *m_fields[9] = {};
    QPointer<QPushButton> m_confirmButton;
    // The account and the full name of the form last sent.
    QString m_sentUserCode;
    QString m_sentRealName;
    QPointer<SlideUpPanel> m_datePickerView;
    QPointer<SlideUpPanel> m_inSchoolYearPicker;
    QPointer<platform::PickerView> m_yearPicker;
    QPointer<platform::DatePicker> m_datePicker;
    QPointer<CityPickerView> m_cityPicker;
};
