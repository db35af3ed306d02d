/*
 * Builds the registration form and turns it into one POST request. Typed fields take the keyboard,
 * while province, city, district and year are read-only: the event filter turns a press on them
 * into a sliding panel whose callbacks write the text back. The line edits are the only store of
 * the input, read once for the check and again for the request. The button starts redisterAnswer,
 * which checks, then registerAnswer, which sends, and the reply ends in afterRegisterAnswer. The
 * widgets are created in viewDidLoad, so none of these steps may run before it.
 */
#include "account/AnswerRegisterViewController.h"

#include "account/RegisterInputCheck.h"
#include "Tool/ToolClass.h"
#include "data/DOVDataService.h"
#include "platform/app/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "model/JsonValue.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {
QSize screenSize() { return platform::Application::sharedApplication().screenSize(); }
} // namespace

AnswerRegisterViewController::AnswerRegisterViewController(QObject *parent)
    : BaseViewController(parent)
{
}

// The order matters. buildForm creates the scroll view that the keyboard helper and the content
// size need, and the years are filled in before the wheel is made, because its setup reloads the
// rows from m_yearArray. The panels come last and so are stacked above the form.
void AnswerRegisterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("用户注册"));
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Window, ToolClass::hexStringToColor(QStringLiteral("e8e8e8")));
    view()->setPalette(pal);
    view()->setAutoFillBackground(true);
    buildForm();
    m_keyboard = new platform::KeyboardAvoidance(m_scrollView, {screenSize().height() - 64, 30, 80}, this);
    m_scrollView->setContentSize(screenSize());
    m_yearArray.clear();
    // Both ends count: 21 entries, from "2000" at row 0 to "2020" at row 20. The wheel's row is
    // used directly as the index into this list.
    for (int year = 2000; year <= 2020; ++year)
        m_yearArray.append(QString::asprintf("%d", year));
    initInSchoolyearPicker();
    initCityPickerView();
}

void AnswerRegisterViewController::buildForm()
{
    const int w = screenSize().width();
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(view()->rect());
    QWidget *content = m_scrollView->contentView();
    // `field` points at the QPointer member, so the loop can create an edit and store it there.
    // The order of the table is the order on screen. Labels and placeholders are UTF-8, object
    // names plain ASCII, hence the two conversions below.
    struct Row {
        QPointer<QLineEdit> *field;
        const char *label;
        const char *placeholder;
        const char *name;
    };
    const Row rows[] = {
        {&m_userNameTextField, "用户名", "5-16位字母、数字或下划线", "userNameTextField"},
        {&m_passWordTextField, "密码", "6-8位字母或数字", "passWordTextField"},
        {&m_confirmPassTextField, "确认密码", "再次输入密码", "confirmPassTextField"},
        {&m_nameTextField, "姓名", "请输入真实姓名", "nameTextField"},
        {&m_provinceTextField, "省份", "请选择省份", "provinceTextField"},
        {&m_cityTextField, "城市", "请选择城市", "cityTextField"},
        {&m_countryTextField, "区县", "请选择区县", "countryTextField"},
        {&m_schoolTextField, "学校", "请输入学校名称", "schoolTextField"},
        {&m_schoolYearTextField, "入学年份", "请选择入学年份", "schoolYearTextField"},
    };
    // A row takes 46, so the nine tops run from 12 and 58 to 380; y ends at 426 and the button is
    // placed at 432.
    int y = 12;
    for (const Row &row : rows) {
        auto *label = new QLabel(QString::fromUtf8(row.label), content);
        label->setGeometry(12, y, 70, 36);
        auto *field = new QLineEdit(content);
        field->setObjectName(QLatin1String(row.name));
        field->setPlaceholderText(QString::fromUtf8(row.placeholder));
        // 98 is the 86 on the left plus a margin of 12 on the right: on a screen 320 wide the
        // field is 222 wide and ends at 308.
        field->setGeometry(86, y, w - 98, 36);
        field->setStyleSheet(QStringLiteral("QLineEdit{background:white;border:1px solid #d0d0d0;border-radius:4px;padding:0 6px;}"));
        // Lets eventFilter see presses and focus changes; without it the read-only fields would
        // open no panel and the keyboard helper would not hear which field is in use.
        field->installEventFilter(this);
        *row.field = field;
        y += 46;
    }
    // Has to follow the loop above, since the members are null until it assigns them.
    for (QLineEdit *secure : {m_passWordTextField.data(), m_confirmPassTextField.data()})
        secure->setEchoMode(QLineEdit::Password);
    // Chosen from a panel, never typed.
    for (QLineEdit *chosen : {m_provinceTextField.data(), m_cityTextField.data(), m_countryTextField.data(),
                              m_schoolYearTextField.data()}) {
        // Read-only is also the mark eventFilter goes by. A field added to this list needs its own
        // branch in textFieldShouldBeginEditing, or a press on it is swallowed and does nothing.
        chosen->setReadOnly(true);
        chosen->setFocusPolicy(Qt::NoFocus);
    }
    auto *reg = new QPushButton(QStringLiteral("注册"), content);
    reg->setObjectName(QStringLiteral("registerButton"));
    reg->setGeometry(20, y + 6, w - 40, 44);
    reg->setStyleSheet(QStringLiteral("QPushButton{background:#2a8ee0;color:white;border:none;border-radius:4px;font-size:17px;}"));
    connect(reg, &QPushButton::clicked, this, [this] { redisterAnswer(); });
}

void AnswerRegisterViewController::initInSchoolyearPicker()
{
    const QSize s = screenSize();
    // 完成 takes the year on the wheel, also the first one, never turned to.
    m_inSchoolYearPicker = new SlideUpPanel(QStringLiteral("入学年份"), QStringLiteral("inSchoolYearPicker"), view(), [this] {
        // qMax covers a negative row, and value() gives an empty string for a row past the end of
        // the list. The block reads m_yearPicker only when the button is pressed, after the lines
        // below have set it.
        m_schoolYearTextField->setText(m_yearArray.value(qMax(0, m_yearPicker->selectedRowInComponent(0))));
        hideInSchoolyearPicker();
    });
    m_inSchoolYearPicker->doneButton()->setObjectName(QStringLiteral("yearDoneButton"));
    // Assigned before the data source is set, because the callbacks compare the asking picker with
    // this member and answer 0 rows to any other.
    m_yearPicker = new platform::PickerView(m_inSchoolYearPicker);
    m_yearPicker->setObjectName(QStringLiteral("yearPicker"));
    m_yearPicker->setGeometry(0, SlideUpPanel::contentTop(), s.width(), SlideUpPanel::kHeight - SlideUpPanel::contentTop());
    m_yearPicker->setDataSource(this);
    m_yearPicker->setDelegate(this);
    m_yearPicker->reloadAllComponents();
}

void AnswerRegisterViewController::initCityPickerView()
{
    const QSize s = screenSize();
    m_cityPicker = new CityPickerView(QRect(0, s.height() - 64, 0, 0), view());
    m_cityPicker->setDelegate(this);
    m_cityPicker->show();
}

void AnswerRegisterViewController::showInSchoolyearPicker() { m_inSchoolYearPicker->slideUp(); }

void AnswerRegisterViewController::hideInSchoolyearPicker() { m_inSchoolYearPicker->slideDown(); }

// Returns false when a panel opens in place of editing. Editing ends first, so that the keyboard
// does not stay up together with the panel.
bool AnswerRegisterViewController::textFieldShouldBeginEditing(QLineEdit *field)
{
    if (field == m_provinceTextField || field == m_cityTextField || field == m_countryTextField) {
        endEditing();
        // Puts the picker above the other children of the view, the year panel among them.
        m_cityPicker->raise();
        m_cityPicker->showCityPickerView();
        return false;
    }
    if (field == m_schoolYearTextField) {
        endEditing();
        showInSchoolyearPicker();
        return false;
    }
    return true;
}

double AnswerRegisterViewController::keyboardHeight() const
{
    // Before viewDidLoad has made the helper, the height comes from the platform keyboard itself.
    return m_keyboard ? m_keyboard->keyboardHeight() : platform::Keyboard::height();
}

void AnswerRegisterViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    if (m_keyboard)
        m_keyboard->fieldDidBeginEditing(field);
}

void AnswerRegisterViewController::keyboardWillShowAction(const QVariantMap &userInfo)
{
    if (m_keyboard)
        m_keyboard->keyboardWillShow(userInfo);
}

void AnswerRegisterViewController::keyboardWillHideAction()
{
    if (m_keyboard)
        m_keyboard->keyboardWillHide();
}

// Returning true stops the press before the line edit handles it. A FocusIn is only reported and
// then passes on, because the line edit needs it to start editing.
bool AnswerRegisterViewController::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field) {
        if (event->type() == QEvent::MouseButtonPress && field->isReadOnly()) {
            textFieldShouldBeginEditing(field);
            return true;
        }
        if (event->type() == QEvent::FocusIn)
            textFieldDidBeginEditing(field);
    }
    return BaseViewController::eventFilter(watched, event);
}

int AnswerRegisterViewController::numberOfComponentsInPickerView(platform::PickerView *picker)
{
    return picker == m_yearPicker ? 1 : 0;
}

int AnswerRegisterViewController::numberOfRowsInComponent(platform::PickerView *picker, int)
{
    return picker == m_yearPicker ? int(m_yearArray.size()) : 0;
}

QString AnswerRegisterViewController::titleForRow(platform::PickerView *picker, int row, int)
{
    return picker == m_yearPicker ? m_yearArray.value(row) : QString();
}

void AnswerRegisterViewController::didSelectRow(platform::PickerView *picker, int row, int)
{
    // The year is written as the wheel turns, before 完成 is pressed; the button's block covers a
    // wheel that was never turned.
    if (picker == m_yearPicker)
        m_schoolYearTextField->setText(m_yearArray.value(row));
}

// Cancelling and confirming both just hide the picker. The fields change in
// cityPickerDidSelectProvince alone, so cancelling does not bring back earlier texts.
void AnswerRegisterViewController::cancelCityPickerView(CityPickerView *picker) { picker->hideCityPickerView(); }

void AnswerRegisterViewController::ensureCityPickerView(CityPickerView *picker) { picker->hideCityPickerView(); }

void AnswerRegisterViewController::cityPickerDidSelectProvince(const QString &province, const QString &city,
                                                               const QString &district)
{
    // The three are replaced together, so a city or district from an earlier choice cannot remain
    // under a new province.
    m_provinceTextField->setText(province);
    m_cityTextField->setText(city);
    m_countryTextField->setText(district);
}

void AnswerRegisterViewController::redisterAnswer()
{
    // Filled by position, and the order differs from the form: the name and school come after the
    // district here. All members get strings, so a swapped pair would still compile and be checked
    // under the wrong rule.
    const RegisterInputCheck::Input input{m_userNameTextField->text(), m_passWordTextField->text(),
                                          m_confirmPassTextField->text(), m_provinceTextField->text(),
                                          m_cityTextField->text(), m_countryTextField->text(),
                                          m_nameTextField->text(), m_schoolTextField->text(),
                                          m_schoolYearTextField->text()};
    const QString failure = RegisterInputCheck::firstFailure(input);
    // A null string means that the input passed; any other result is shown and nothing is sent.
    if (!failure.isNull()) {
        showTextMessage(failure);
        return;
    }
    registerAnswer();
}

void AnswerRegisterViewController::registerAnswer()
{
    showHUD(QStringLiteral("正在注册"));
    // The repeated password is left out, as it serves the check only. Nothing is checked here, so
    // callers are expected to come through redisterAnswer.
    const QVariantMap params{{QStringLiteral("userName"), m_userNameTextField->text()},
                             {QStringLiteral("userPass"), m_passWordTextField->text()},
                             {QStringLiteral("userRealName"), m_nameTextField->text()},
                             {QStringLiteral("province"), m_provinceTextField->text()},
                             {QStringLiteral("city"), m_cityTextField->text()},
                             {QStringLiteral("district"), m_countryTextField->text()},
                             {QStringLiteral("schoolName"), m_schoolTextField->text()},
                             {QStringLiteral("startSchoolYear"), m_schoolYearTextField->text()}};
    // The reply can arrive after the screen has been closed; the block then returns without
    // touching it.
    QPointer<AnswerRegisterViewController> self(this);
    DOVDataService::requestWithURL(QStringLiteral("/retailUserManager/userRegToInterface.action"), params,
                                   QStringLiteral("POST"), [self](const QVariant &reply) {
                                       if (!self)
                                           return;
                                       self->hideHUD();
                                       // Anything but a dictionary counts as a failed request and
                                       // gets a fixed text. A refusal by the server is a
                                       // dictionary and goes on to afterRegisterAnswer.
                                       if (reply.typeId() != QMetaType::QVariantMap)
                                           self->showTextMessage(QStringLiteral("注册失败，请稍候再试"));
                                       else
                                           self->afterRegisterAnswer(reply);
                                   });
}

void AnswerRegisterViewController::afterRegisterAnswer(const QVariant &reply)
{
    const QVariantMap dic = reply.toMap();
    // Only 1 is success. A "result" of 0 or 2 keeps the form open with its input and shows the
    // reply's "errMsg".
    if (JsonValue::intValue(dic.value(QStringLiteral("result"))) == 1) {
        // Outside a navigation stack there is nothing to pop, and success then leaves the screen
        // as it is.
        if (platform::NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
        return;
    }
    showTextMessage(JsonValue::text(dic.value(QStringLiteral("errMsg"))));
}
