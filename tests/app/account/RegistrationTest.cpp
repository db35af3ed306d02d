/*
 * Takes the registration form from the login screen through its checks, the request to the server
 * and the first login with the new account, and tests the city picker on its own. The fixture
 * opens the form with the login screen's own button, so login screen and form share one navigation
 * stack and a successful registration is seen as the return to the login screen. The picker tests
 * use a recording delegate or a replaced place list instead of the form. Toasts run on a manual
 * clock, which the tests advance between two submits.
 */
#include "AccountScreenTest.h"

#include "account/AnswerRegisterViewController.h"
#include "account/CityPickerView.h"
#include "account/EditUserInfoViewController.h"
#include "account/PersonalCenterViewController.h"
#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "account/XieYiViewController.h"
#include "platform/app/Application.h"
#include "platform/ui/NavigationController.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "devserver/services/AccountEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace AccountEndpoints = devserver::AccountEndpoints;

const QString kRegisterPath = AccountEndpoints::kRegister;

class RegistrationTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        login = presentScreen(new LoginViewController);
        ScreenDriver::tap(ScreenDriver::findByName("registerButton", login->view()));
        ScreenDriver::settle();
        form = qobject_cast<AnswerRegisterViewController *>(login->navigationController()->topViewController());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the form
        // without checking it again.
        ASSERT_NE(form, nullptr);
    }
    // Fills the whole form, taking the three passed values for the account and fixed ones for the
    // rest. Each wheel panel is opened and confirmed before the next field is used. It can be
    // called again on a form that is already filled.
    void fillAll(const QString &name, const QString &pass, const QString &again)
    {
        type(form->userNameTextField(), name);
        type(form->passWordTextField(), pass);
        type(form->confirmPassTextField(), again);
        type(form->nameTextField(), "周同学");
        ScreenDriver::tap(form->provinceTextField());
        // Turns the first wheel to its second row; the city and district follow from the picker
        // resetting its lower wheels.
        form->cityPicker()->cityPickerView()->chooseRow(1, 0);
        ScreenDriver::tap(ScreenDriver::findOne("确定", form->cityPicker()));
        ScreenDriver::tap(form->schoolYearTextField());
        // The years start at 2000, so row 10 is 2010, the value expected later in the request and
        // in the profile.
        form->yearPicker()->chooseRow(10, 0);
        ScreenDriver::tap(ScreenDriver::findByName("yearDoneButton", form->view()));
        type(form->schoolTextField(), "第一中学");
    }
    void tapRegister() { ScreenDriver::tap(ScreenDriver::findByName("registerButton", form->view())); }
    QPointer<LoginViewController> login;
    QPointer<AnswerRegisterViewController> form;
};

TEST_F(RegistrationTest, FormPanelsAndYearWheel)
{
    EXPECT_EQ(form->title(), "用户注册");
    const int h = platform::Application::sharedApplication().screenSize().height();
    EXPECT_EQ(form->yearArray().size(), 21);
    EXPECT_EQ(form->yearArray().first(), "2000");
    EXPECT_EQ(form->yearArray().last(), "2020");
    // The hidden panel sits at h - 64 and rises by its own height of 200: with a screen height of
    // 568 it moves from 504 to 304 and back.
    EXPECT_EQ(form->inSchoolYearPicker()->geometry(), QRect(0, h - 64, 320, 200));

    ScreenDriver::tap(form->schoolYearTextField());
    EXPECT_EQ(form->inSchoolYearPicker()->y(), h - 64 - 200);
    // The field opens the wheel and must not take the focus as a text field would.
    EXPECT_FALSE(form->schoolYearTextField()->hasFocus());
    // Row 20 is the last of the 21 years. The field is written as the wheel turns, before the
    // button is tapped.
    form->yearPicker()->chooseRow(20, 0);
    EXPECT_EQ(form->schoolYearTextField()->text(), "2020");
    ScreenDriver::tap(ScreenDriver::findByName("yearDoneButton", form->view()));
    EXPECT_EQ(form->inSchoolYearPicker()->y(), h - 64);

    // The city picker rises over the form's bottom 200 points and writes all three fields.
    ScreenDriver::tap(form->cityTextField());
    EXPECT_EQ(form->cityPicker()->y(), form->view()->height() - 200);
    auto *wheels = form->cityPicker()->cityPickerView();
    const QStringList provinces = form->cityPicker()->provinceArray();
    ASSERT_GE(provinces.size(), 31);
    // Turning the province wheel alone has to fill the city and the district too, each with the
    // first row of its new list.
    wheels->chooseRow(2, 0);
    EXPECT_EQ(form->provinceTextField()->text(), provinces[2]);
    EXPECT_EQ(form->cityTextField()->text(), form->cityPicker()->currentCityArray().first());
    EXPECT_EQ(form->countryTextField()->text(), form->cityPicker()->currentDistrictArray().first());
    ScreenDriver::tap(ScreenDriver::findOne("确定", form->cityPicker()));
    EXPECT_EQ(form->cityPicker()->y(), form->view()->height());
}

// 确定 and 完成 on the wheels as they open fill the fields with the preselected values.
TEST_F(RegistrationTest, ConfirmingTheUnturnedWheelsFillsTheirFields)
{
    // No wheel is turned here, so the values can come only from the confirming tap.
    ScreenDriver::tap(form->provinceTextField());
    ASSERT_EQ(form->cityPicker()->y(), form->view()->height() - 200);
    ScreenDriver::tap(ScreenDriver::findOne("确定", form->cityPicker()));
    EXPECT_EQ(form->provinceTextField()->text(), "北京市");
    EXPECT_EQ(form->cityTextField()->text(), "北京市");
    EXPECT_EQ(form->countryTextField()->text(), "东城区");
    EXPECT_EQ(form->cityPicker()->y(), form->view()->height());

    ScreenDriver::tap(form->schoolYearTextField());
    ScreenDriver::tap(ScreenDriver::findByName("yearDoneButton", form->view()));
    EXPECT_EQ(form->schoolYearTextField()->text(), "2000");
}

// The faults are added in reverse order of the checks: first differing passwords, then a bad
// password, a bad name and an empty school. Each new fault has to hide the ones left in place from
// before, apart from the repeat, which is made to match in the second round.
TEST_F(RegistrationTest, ChecksInOrderThenRegistersAndTheNewAccountLogsIn)
{
    fillAll("abc12", "abc123", "abc124");
    tapRegister();
    EXPECT_EQ(toasts(), QStringList{"密码前后不一致"});
    // Lets the toast go, since the next comparison expects exactly one text in the window.
    clock->advance(2000);
    type(form->passWordTextField(), "!abc123");
    type(form->confirmPassTextField(), "!abc123");
    tapRegister();
    EXPECT_EQ(toasts(), QStringList{"请输入正确的密码"});
    clock->advance(2000);
    type(form->userNameTextField(), "12345");
    tapRegister();
    EXPECT_EQ(toasts(), QStringList{"请输入正确的用户名"});
    clock->advance(2000);
    type(form->schoolTextField(), "");
    tapRegister();
    EXPECT_EQ(toasts(), QStringList{"请确保信息填写完整"});
    clock->advance(2000);
    // Leaves a moment for a request sent by mistake to arrive before the count is checked.
    testsupport::settle(50);
    EXPECT_EQ(server().requestCount(), 0);

    fillAll("NewUser1", "abc123", "abc123");
    tapRegister();
    ASSERT_TRUE(waitFor([&] { return login->navigationController()->topViewController() == login; }));
    const auto sent = requestsTo("cms", kRegisterPath);
    ASSERT_EQ(sent.size(), 1);
    const QVariantMap f = sent[0].form;
    EXPECT_EQ(f.value("userName"), "NewUser1");
    EXPECT_EQ(f.value("userPass"), "abc123");
    EXPECT_EQ(f.value("userRealName"), "周同学");
    // The places were picked by row and not by name, so it is enough here that they are not empty.
    EXPECT_FALSE(f.value("province").toString().isEmpty());
    EXPECT_FALSE(f.value("city").toString().isEmpty());
    EXPECT_FALSE(f.value("district").toString().isEmpty());
    EXPECT_EQ(f.value("schoolName"), "第一中学");
    EXPECT_EQ(f.value("startSchoolYear"), "2010");
    // The eight fields are those checked above; the repeated password is not sent.
    EXPECT_EQ(f.keys().size(), 8);
    EXPECT_TRUE(toasts().isEmpty());
    // Registering does not log the person in: there is no user code until the login below
    // succeeds.
    EXPECT_TRUE(OAAcountTool::getOAUserCode().isNull()); // not logged in

    // The blanks around the name have to be dropped, as the account was registered without them.
    type(login->nameTextFiled(), " NewUser1 ");
    type(login->passWordTestFiled(), "abc123");
    ScreenDriver::tap(ScreenDriver::findByName("loginButton", login->view()));
    ASSERT_TRUE(waitFor([&] { return host->presentedViewController() == nullptr; }));
    EXPECT_FALSE(OAAcountTool::getOAUserCode().isNull());
    EXPECT_EQ(OAAcountTool::getOAUserRealName(), "周同学");
}

// A new account has a profile as the demo users have: 个人信息 shows what was registered,
// and 修改信息 saves the rest.
TEST_F(RegistrationTest, ANewAccountHasAProfileThatItsScreensShowAndEdit)
{
    fillAll("NewUser2", "abc123", "abc123");
    tapRegister();
    ASSERT_TRUE(waitFor([&] { return login->navigationController()->topViewController() == login; }));
    type(login->nameTextFiled(), "NewUser2");
    type(login->passWordTestFiled(), "abc123");
    ScreenDriver::tap(ScreenDriver::findByName("loginButton", login->view()));
    ASSERT_TRUE(waitFor([&] { return host->presentedViewController() == nullptr; }));

    auto *centre = presentScreen(new PersonalCenterViewController);
    // The rows are filled from a reply, so they are empty when the screen appears.
    ASSERT_TRUE(waitFor([&] { return !centre->contentsArr().isEmpty(); }));
    const QList<QStringList> rows = centre->contentsArr();
    // value() gives an empty entry for a missing row or column, so a short reply fails the
    // comparison instead of stopping the test run.
    EXPECT_EQ(rows.value(0).value(0), "NewUser2");
    EXPECT_EQ(rows.value(1).value(0), "0") << "no points yet";
    EXPECT_EQ(rows.value(2), (QStringList{"第一中学", "2010"}));

    ScreenDriver::tap(ScreenDriver::findByName("editButton"));
    QPointer<EditUserInfoViewController> edit =
        qobject_cast<EditUserInfoViewController *>(centre->navigationController()->topViewController());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->userRealNameTextFiled()->text(), "周同学");
    EXPECT_EQ(edit->schoolNameTextFiled()->text(), "第一中学");
    edit->birthDateTextFiled()->setText("2010-09-01");
    type(edit->phoneTextFiled(), "13812345678");
    // Toasts and the keyboard's shield would catch the next tap, so both are cleared before the
    // confirm button is used.
    clock->advance(2000);
    ScreenDriver::settle();
    QWidget *shield = ScreenDriver::findByName("tapToDismissKeyboard");
    if (shield && shield->isVisible())
        ScreenDriver::tap(shield);
    ScreenDriver::tap(ScreenDriver::findByName("confirmButton", edit->view()));
    // The pointer turns null when the form closes. If it stays open, the failure text includes the
    // toasts on the screen, which tell the reason.
    ASSERT_TRUE(waitFor([&] { return edit.isNull(); })) << "saved: the form closes; shown: "
                                                        << toasts().join(' ').toStdString();
    EXPECT_FALSE(toasts().contains("修改失败"));
}

TEST_F(RegistrationTest, RefusalAndNoReplyKeepTheForm)
{
    // member01 already exists on the server, so this input passes the form's own checks and is
    // refused by the reply.
    fillAll("member01", "abc123", "abc123");
    tapRegister();
    ASSERT_TRUE(waitForToast("用户名已存在"));
    EXPECT_EQ(login->navigationController()->topViewController(), form);
    clock->advance(2000);
    // With no reply at all the message is a different one, and the form again stays on top with
    // its input.
    server().setReply("cms", "POST", kRegisterPath, Reply::drop());
    tapRegister();
    ASSERT_TRUE(waitForToast("注册失败，请稍候再试"));
    EXPECT_EQ(login->navigationController()->topViewController(), form);
}

class CityPickerTest : public AccountScreenTest {};

TEST_F(CityPickerTest, WheelsResetLowerWheelsAndReportEveryChange)
{
    // Keeps each report as province/city/district and counts the two buttons. It is declared
    // before the picker and so outlives it, which matters because the picker holds its address.
    struct Recorder : CityPickerViewDelegate {
        QStringList reports;
        int cancels = 0, ensures = 0;
        void cancelCityPickerView(CityPickerView *) override { ++cancels; }
        void ensureCityPickerView(CityPickerView *) override { ++ensures; }
        void cityPickerDidSelectProvince(const QString &p, const QString &c, const QString &d) override
        {
            reports << p + "/" + c + "/" + d;
        }
    } recorder;
    CityPickerView picker(QRect(0, 504, 0, 0), host->view());
    picker.show();
    picker.setDelegate(&recorder);
    // The picker was given an empty rectangle; it keeps the position and sets its own size.
    EXPECT_EQ(picker.size(), QSize(320, 200));
    auto *wheels = picker.cityPickerView();
    const int gd = int(picker.provinceArray().indexOf("广东省"));
    ASSERT_GE(gd, 0);
    wheels->chooseRow(gd, 0);
    // The turn also resets the two lower wheels, yet it must give one report with the final values
    // and not one for each wheel.
    ASSERT_EQ(recorder.reports.size(), 1);
    EXPECT_EQ(recorder.reports.last(), "广东省/广州市/荔湾区");
    const int sz = int(picker.currentCityArray().indexOf("深圳市"));
    wheels->chooseRow(sz, 1);
    EXPECT_EQ(recorder.reports.last(), "广东省/深圳市/罗湖区");
    wheels->chooseRow(2, 2);
    // Component 2 is the district wheel; turning it leaves the city where it was.
    EXPECT_EQ(recorder.reports.last(), "广东省/深圳市/" + picker.currentDistrictArray().value(2));
    EXPECT_EQ(wheels->selectedRowInComponent(1), sz);
    // A new province puts the lower wheels back on their first rows.
    wheels->chooseRow(0, 0);
    EXPECT_EQ(wheels->selectedRowInComponent(1), 0);
    EXPECT_EQ(wheels->selectedRowInComponent(2), 0);
    EXPECT_EQ(recorder.reports.last(), "北京市/北京市/东城区");

    picker.move(0, 300); // raised, as its owner shows it
    ScreenDriver::tap(ScreenDriver::findOne("取消", &picker));
    // The buttons only tell the delegate. Hiding the picker is up to its owner, so its position is
    // unchanged after both taps.
    ScreenDriver::tap(ScreenDriver::findOne("确定", &picker));
    EXPECT_EQ(recorder.cancels, 1);
    EXPECT_EQ(recorder.ensures, 1);
    EXPECT_EQ(picker.y(), 300); // stays until its owner hides it

    CityPickerView loose(QRect(0, 504, 0, 0));
    loose.showCityPickerView(); // not in a view: nothing happens
    EXPECT_EQ(loose.y(), 504);
}

TEST_F(CityPickerTest, MissingOrDamagedPlaceListGivesEmptyWheels)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("area.plist");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Damaged in two ways: the array and plist tags are not closed, and a string stands where a
    // list belongs.
    f.write("<plist><array><dict><key>x</key><string>not a list</string></dict>");
    f.close();
    for (const QString &path : {bad, dir.filePath("missing.plist")}) {
        SCOPED_TRACE(path.toStdString());
        CityPickerView::setAreaListPath(path);
        CityPickerView picker(QRect(0, 504, 0, 0), host->view());
        EXPECT_TRUE(picker.provinceArray().isEmpty());
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(picker.cityPickerView()->numberOfRowsInComponent(c), 0);
    }
    // The path is set on the class and would carry over to later tests. The checks in the loop are
    // non-fatal, so this line is reached after a failure too.
    CityPickerView::setAreaListPath(QString());
}

TEST_F(CityPickerTest, TermsPageIsTheBundledAgreement)
{
    EXPECT_TRUE(XieYiViewController::agreementHTML().contains("用户注册协议"));
}

} // namespace
