/*
 * Shows a user profile in nine fields, lets it be edited and posts it to the server. The fields
 * share one index order, from the user name at 0 to the phone number at 8, which ties together
 * captions, object names, record keys and validation. Place, birth date and school year are
 * read-only fields: a tap opens a panel, which writes the choice back into the field, so
 * confirming reads everything from the fields. The record in m_userInfoDic must be set before the
 * view loads, because viewDidLoad copies it into them. A successful reply updates the stored real
 * name and closes the screen.
 */
#include "account/EditUserInfoViewController.h"

#include "account/LoginReply.h"
#include "account/OAAcountTool.h"
#include "account/UserInfoRecord.h"
#include "data/DOVDataService.h"
#include "model/JsonValue.h"
#include "Tool/ToolClass.h"

#include "platform/ui/ButtonHold.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// The position in this table is the field's index. A change of order must also be made in
// kProfileCaptions, in the keys of setMessage, in the read-only indices of buildForm and in the
// indices 0 and 8 checked by validationMessage.
const char *const kFieldNames[9] = {"userNameTextFiled", "provinceTextFiled", "cityTextFiled",
                                    "districtTextFiled", "userRealNameTextFiled", "birthDateTextFiled",
                                    "schoolNameTextFiled", "inschoolYearTextFiled", "phoneTextFiled"};
const char *const kProfileCaptions[9] = {"用户名", "省份", "城市", "区县", "真实姓名", "出生日期", "学校名称", "入学年份", "电话号码"};

} // namespace

EditUserInfoViewController::EditUserInfoViewController(QObject *parent) : BaseViewController(parent) {}

EditUserInfoViewController::~EditUserInfoViewController() = default;

double EditUserInfoViewController::keyboardHeight() const
{
    // The avoidance helper is created in viewDidLoad; before that the platform's current height is
    // returned.
    return m_keyboard ? m_keyboard->keyboardHeight() : platform::Keyboard::height();
}

QString EditUserInfoViewController::validationMessage(const QStringList &fields)
{
    // value(i) gives an empty text for a missing entry, so a list shorter than nine is reported as
    // incomplete instead of being read out of range.
    for (int i = 0; i < 9; ++i)
        if (fields.value(i).isEmpty())
            return QStringLiteral("请确保信息填写完整");
    static const QRegularExpression name(regexUserName());
    static const QRegularExpression phone(regexPhone());
    if (!name.match(fields.value(0)).hasMatch())
        return QStringLiteral("请输入正确的用户名");
    if (!phone.match(fields.value(8)).hasMatch())
        return QStringLiteral("请输入正确的手机号");
    return QString();
}

bool EditUserInfoViewController::splitBirthDate(const QString &text, QString *year, QString *month, QString *day)
{
    // The parts are written only on a match, so the caller's strings stay untouched on failure.
    // "2012-09-03" gives "2012", "09" and "03", with the leading zeros kept.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return false;
    *year = m.captured(1);
    *month = m.captured(2);
    *day = m.captured(3);
    return true;
}

void EditUserInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("修改信息"));
    view()->setAutoFillBackground(true);
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Window, ToolClass::hexStringToColor(QStringLiteral("e8e8e8")));
    view()->setPalette(pal);
    // Must run first: the keyboard helper needs the scroll view, and setMessage needs the fields.
    // The panels are added to the same parent afterwards, so they are stacked above the form.
    buildForm();
    m_keyboard = new platform::KeyboardAvoidance(m_scrollView, {screenHeight() - 64, 30, 80}, this);
    m_scrollView->setContentSize(QSize(screenWidth(), screenHeight() + 250));
    m_yearArray.clear();
    // Row r stands for the year 2000 + r, giving 21 rows; 2012 is row 12.
    for (int year = 2000; year <= 2020; ++year)
        m_yearArray.append(QString::asprintf("%d", year));
    initDatePicker();
    initInSchoolyearPicker();
    initCityPickerView();
    setMessage();
}

void EditUserInfoViewController::buildForm()
{
    const int w = screenWidth();
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, 0, w, screenHeight() - 64);
    QWidget *content = m_scrollView->contentView();
    for (int i = 0; i < 9; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(kProfileCaptions[i]), content);
        // Rows are 45 apart, so the last one starts at 15 + 8 * 45 = 375 and ends at 410. The
        // button follows at 15 + 405 + 10 = 430.
        caption->setGeometry(15, 15 + i * 45, 80, 35);
        auto *field = new QLineEdit(content);
        field->setObjectName(QLatin1String(kFieldNames[i]));
        field->setGeometry(95, 15 + i * 45, w - 110, 35);
        // One filter serves both purposes: focus scrolls the field into view, and a tap opens the
        // panel of a read-only field.
        field->installEventFilter(this);
        m_fields[i] = field;
    }
    // The place, birth date and school year come from their panels: a tap on the field
    // opens the panel.
    for (int i : {1, 2, 3, 5, 7})
        m_fields[i]->setReadOnly(true);
    auto *confirm = new QPushButton(QStringLiteral("确认修改"), content);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton = confirm;
    confirm->setGeometry(15, 15 + 9 * 45 + 10, w - 30, 40);
    QObject::connect(confirm, &QPushButton::clicked, this, [this] { confirmEditUserInfo(); });
}

void EditUserInfoViewController::initDatePicker()
{
    // 完成 takes the date on the wheels, also when they were not turned.
    m_datePickerView = new SlideUpPanel(QStringLiteral("出生日期"), QStringLiteral("datePickerView"), view(), [this] {
        datePickerValueChanged();
        hideDatePickerView();
    });
    m_datePicker = new platform::DatePicker(m_datePickerView);
    // The wheels take the height left below the panel's own header.
    m_datePicker->setGeometry(0, SlideUpPanel::contentTop(), screenWidth(), SlideUpPanel::kHeight - SlideUpPanel::contentTop());
    m_datePicker->setDatePickerMode(platform::DatePicker::Mode::Date);
    // Keeps birth dates from lying in the future. The limit is the moment this panel is built.
    m_datePicker->setMaximumDate(QDateTime::currentDateTime());
    m_datePicker->setDate(QDateTime::currentDateTime());
    QObject::connect(m_datePicker, &platform::DatePicker::valueChanged, this, [this] { datePickerValueChanged(); });
}

void EditUserInfoViewController::initInSchoolyearPicker()
{
    m_inSchoolYearPicker = new SlideUpPanel(QStringLiteral("入学年份"), QStringLiteral("inSchoolYearPicker"), view(), [this] {
        // The lambda reads m_yearPicker when the button is pressed, so it does not matter that the
        // picker is created after the panel. A negative row, meaning no selection, falls back to
        // the first year.
        inschoolYearTextFiled()->setText(m_yearArray.value(qMax(0, m_yearPicker->selectedRowInComponent(0))));
        hideInSchoolyearPicker();
    });
    m_yearPicker = new platform::PickerView(m_inSchoolYearPicker);
    m_yearPicker->setGeometry(0, SlideUpPanel::contentTop(), screenWidth(), SlideUpPanel::kHeight - SlideUpPanel::contentTop());
    m_yearPicker->setDataSource(this);
    m_yearPicker->setDelegate(this);
    m_yearPicker->reloadAllComponents();
}

void EditUserInfoViewController::initCityPickerView()
{
    // Starts with its top at the lower edge of the visible area, hence out of sight. The empty
    // size is fine because the picker sets its own.
    m_cityPicker = new CityPickerView(QRect(0, screenHeight() - 64, 0, 0), view());
    m_cityPicker->setDelegate(this);
    // A child widget added to a parent that is already visible stays hidden until it is shown
    // explicitly; sliding alone would not make it appear.
    m_cityPicker->show();
}

void EditUserInfoViewController::setMessage()
{
    static const char *const keys[9] = {"userName", "province", "city", "district", "userRealName",
                                        "birthDate", "schoolName", "startSchoolYear", "phone"};
    // The keys are listed in field order, so index i joins a record entry to its field.
    for (int i = 0; i < 9; ++i)
        m_fields[i]->setText(UserInfoRecord::fieldText(m_userInfoDic, QLatin1String(keys[i])));
}

// Each panel opens on the value its field holds, so that 完成 or 确定 without turning a
// wheel keeps it; a field without a value the wheels know leaves them where they are.
void EditUserInfoViewController::datePicker()
{
    // Ends any typing first, so the keyboard is not left open over the panel that slides up.
    endEditing();
    const QDate shown = QDate::fromString(birthDateTextFiled()->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (shown.isValid())
        m_datePicker->setDate(QDateTime(shown, QTime(0, 0)));
    showDatePickerView();
}

void EditUserInfoViewController::inSchoolYear()
{
    endEditing();
    // An empty field or a year outside the list, such as 1998, gives -1 and does not move the
    // wheel.
    const int row = int(m_yearArray.indexOf(inschoolYearTextFiled()->text().trimmed()));
    if (row >= 0)
        m_yearPicker->selectRow(row, 0, false);
    showInSchoolyearPicker();
}

void EditUserInfoViewController::selectCity()
{
    endEditing();
    if (!m_cityPicker)
        return;
    m_cityPicker->selectPlace(provinceTextFiled()->text(), cityTextFiled()->text(), districtTextFiled()->text());
    m_cityPicker->showCityPickerView();
}

void EditUserInfoViewController::showDatePickerView() { m_datePickerView->slideUp(); }
void EditUserInfoViewController::hideDatePickerView() { m_datePickerView->slideDown(); }
void EditUserInfoViewController::showInSchoolyearPicker() { m_inSchoolYearPicker->slideUp(); }
void EditUserInfoViewController::hideInSchoolyearPicker() { m_inSchoolYearPicker->slideDown(); }

void EditUserInfoViewController::datePickerValueChanged()
{
    // Uses the form that splitBirthDate expects, so a date taken from the wheels passes the check
    // on confirming.
    birthDateTextFiled()->setText(m_datePicker->date().toString(QStringLiteral("yyyy-MM-dd")));
}

void EditUserInfoViewController::didSelectRow(platform::PickerView *, int row, int)
{
    // The field follows the wheel while it turns; the panel's button writes the selected row once
    // more and closes the panel.
    inschoolYearTextFiled()->setText(m_yearArray.value(row));
}

// Neither callback has text to write, because cityPickerDidSelectProvince has already put the
// place into the fields by the time the panel closes.
void EditUserInfoViewController::cancelCityPickerView(CityPickerView *picker) { picker->hideCityPickerView(); }
void EditUserInfoViewController::ensureCityPickerView(CityPickerView *picker) { picker->hideCityPickerView(); }

void EditUserInfoViewController::cityPickerDidSelectProvince(const QString &province, const QString &city,
                                                             const QString &district)
{
    provinceTextFiled()->setText(province);
    cityTextFiled()->setText(city);
    districtTextFiled()->setText(district);
}

void EditUserInfoViewController::confirmEditUserInfo()
{
    QStringList texts;
    // m_fields is walked in index order, which is the order validationMessage expects.
    for (QLineEdit *f : m_fields)
        texts.append(f->text());
    QString message = validationMessage(texts);
    // These three serve only the check below; commitEdit splits the date again for sending.
    QString y, m, d;
    // A birth date typed in another form cannot be split into its three parts: say so
    // rather than send parts cut from the wrong places.
    if (message.isEmpty() && !splitBirthDate(birthDateTextFiled()->text(), &y, &m, &d))
        message = QStringLiteral("请输入正确的出生日期");
    if (!message.isEmpty()) {
        showTextMessage(message);
        return;
    }
    commitEdit();
}

void EditUserInfoViewController::commitEdit()
{
    QString year, month, day;
    // Repeats the check so that a direct call also sends nothing when the date cannot be split.
    if (!splitBirthDate(birthDateTextFiled()->text(), &year, &month, &day))
        return;
    const QVariantMap params{{QStringLiteral("userCode"), OAAcountTool::getOAUserCode()},
                             {QStringLiteral("userName"), userNameTextFiled()->text()},
                             {QStringLiteral("province"), provinceTextFiled()->text()},
                             {QStringLiteral("city"), cityTextFiled()->text()},
                             {QStringLiteral("district"), districtTextFiled()->text()},
                             {QStringLiteral("userRealName"), userRealNameTextFiled()->text()},
                             {QStringLiteral("birthYear"), year},
                             {QStringLiteral("birthMonth"), month},
                             {QStringLiteral("birthDay"), day},
                             {QStringLiteral("schoolName"), schoolNameTextFiled()->text()},
                             {QStringLiteral("startSchoolYear"), inschoolYearTextFiled()->text()},
                             {QStringLiteral("phone"), phoneTextFiled()->text()}};
    // Remembered for the reply handler: the fields may have been edited again by then, and the
    // stored name has to match what the server saved.
    m_sentUserCode = params.value(QStringLiteral("userCode")).toString();
    m_sentRealName = params.value(QStringLiteral("userRealName")).toString();
    QPointer<EditUserInfoViewController> self(this);
    // The hold on the button travels with the callback and lasts until the reply arrives, which
    // guards against sending the form twice.
    auto hold = platform::ButtonHold::hold(m_confirmButton);
    DOVDataService::requestWithURL(editPath(), params, QStringLiteral("POST"), [self, hold](const QVariant &reply) {
        // Released before the screen is checked, so the hold ends even when the screen has gone or
        // the reply is not an object.
        hold->release();
        if (self && reply.typeId() == QMetaType::QVariantMap)
            self->afterEditUserInfo(reply.toMap());
    });
}

void EditUserInfoViewController::afterEditUserInfo(const QVariantMap &reply)
{
    const QVariant result = reply.value(QStringLiteral("result"));
    // Only "1" and "0" are acted on. With any other text the form stays open, its contents
    // unchanged, and no message appears.
    const QString text = JsonValue::text(result);
    if (text == QStringLiteral("1")) {
        // The name the menus show is the stored login's: it follows what was saved.
        LoginReply::storeRealName(m_sentUserCode, m_sentRealName);
        // The name is stored whether or not the screen is still on top. The pop is conditional,
        // because otherwise it would remove a screen opened above this one.
        if (navigationController() && navigationController()->topViewController() == this)
            navigationController()->popViewControllerAnimated(true);
    } else if (text == QStringLiteral("0")) {
        showTextMessage(QStringLiteral("修改失败"));
    }
}

void EditUserInfoViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    // The input hint is set before the helper is told which field is being edited.
    if (field == phoneTextFiled() || field == inschoolYearTextFiled())
        field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    if (m_keyboard)
        m_keyboard->fieldDidBeginEditing(field);
}

bool EditUserInfoViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The cast is null for a watched object that is not a line edit, and both checks below then
    // skip it.
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && event->type() == QEvent::FocusIn)
        textFieldDidBeginEditing(field);
    // The panels open on release, not on focus, so a second tap on a field that already has focus
    // opens its panel again. The three place fields share one panel, since a place is chosen as a
    // whole.
    if (field && event->type() == QEvent::MouseButtonRelease) {
        if (field == provinceTextFiled() || field == cityTextFiled() || field == districtTextFiled())
            selectCity();
        else if (field == birthDateTextFiled())
            datePicker();
        else if (field == inschoolYearTextFiled())
            inSchoolYear();
    }
    // The event still goes to the base class after a panel has been opened, so the filter adds to
    // the field's normal handling and does not replace it.
    return BaseViewController::eventFilter(watched, event);
}
