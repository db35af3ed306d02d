/*
 * Tests the profile edit form from the record that fills it to the request that saves it. Most
 * tests open it as a user would, through the edit button of the personal centre, so the centre
 * lies underneath and can be checked after a pop. Nine texts in one fixed order link the field
 * list, the sample values and the validation calls. Server replies are replaced per test to
 * accept, refuse, delay or drop the save. The last tests work the city, year and birth date
 * panels, which write into the same fields.
 */
#include "ProfileScreenTest.h"

#include "account/EditUserInfoViewController.h"
#include "account/PersonalCenterViewController.h"

#include "platform/ui/DatePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PickerView.h"

#include <QDate>
#include <QDateTimeEdit>
#include <QPointer>

#include "devserver/services/ProfileEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace ProfileEndpoints = devserver::ProfileEndpoints;

const QString kEdit = ProfileEndpoints::kEdit;
const QString kEditProfile = ProfileEndpoints::kView;

// One valid set of texts, in the order of fields() and of the list validationMessage() takes. The
// tests rely on the positions: 0 is the user name, 5 the birth date and 8 the phone.
const QStringList kGood{"abc12", "浙江省", "杭州市", "西湖区", "王小明", "2005-03-07", "西湖小学", "2014", "13812345678"};

class EditUserInfoTest : public ProfileScreenTest {
protected:
    // Logs in, waits until the centre has content, then taps its edit button and takes the form
    // from the top of the navigation. A failed assertion returns from this helper only, so the
    // caller carries on unless it checks for it.
    void openFromCentre()
    {
        storeLogin();
        centre = showInNavigation(new PersonalCenterViewController);
        ASSERT_TRUE(waitFor([&] { return !centre->contentsArr().isEmpty(); }));
        ScreenDriver::tap(ScreenDriver::findByName("editButton"));
        edit = qobject_cast<EditUserInfoViewController *>(nav->topViewController());
        ASSERT_NE(edit, nullptr);
    }

    // The order must stay that of kGood, since fill() and the validation cases pair texts and
    // fields by index alone.
    QList<QLineEdit *> fields() const
    {
        return {edit->userNameTextFiled(),     edit->provinceTextFiled(),   edit->cityTextFiled(),
                edit->districtTextFiled(),     edit->userRealNameTextFiled(), edit->birthDateTextFiled(),
                edit->schoolNameTextFiled(),   edit->inschoolYearTextFiled(), edit->phoneTextFiled()};
    }

    // Needs at least nine texts, because the loop indexes the list without checking its size.
    void fill(const QStringList &texts)
    {
        const auto f = fields();
        for (int i = 0; i < 9; ++i)
            f[i]->setText(texts[i]);
    }

    PersonalCenterViewController *centre = nullptr;
    // Becomes null when the form is popped and deleted, which is how the saving test sees that it
    // closed.
    QPointer<EditUserInfoViewController> edit;
};

} // namespace

TEST_F(EditUserInfoTest, FilledFromTheRecordAndBlankForMissingKeys)
{
    openFromCentre();
    EXPECT_EQ(edit->title(), "修改信息");
    QStringList texts;
    for (QLineEdit *f : fields())
        texts << f->text();
    EXPECT_EQ(texts, (QStringList{"member01", "浙江省", "杭州市", "西湖区", "张老师", "1985-06-15", "西湖小学", "2014",
                                  "13912345678"}));

    // A second form with a sparse record: phone is present but null, province is absent
    // altogether, and both must show as empty text.
    auto *bare = new EditUserInfoViewController;
    bare->setUserInfoDic({{"userName", "x1234"}, {"phone", QVariant::fromValue(nullptr)}});
    nav->pushViewController(bare, false);
    EXPECT_EQ(bare->userNameTextFiled()->text(), "x1234");
    EXPECT_EQ(bare->phoneTextFiled()->text(), "");
    EXPECT_EQ(bare->provinceTextFiled()->text(), "");
}

TEST_F(EditUserInfoTest, ChecksInOrder)
{
    EXPECT_EQ(EditUserInfoViewController::validationMessage(kGood), "");
    // Blanks one field at a time, so each of the nine is shown to be required on its own.
    for (int i = 0; i < 9; ++i) {
        QStringList t = kGood;
        t[i].clear();
        EXPECT_EQ(EditUserInfoViewController::validationMessage(t), "请确保信息填写完整") << i;
    }
    struct Case {
        QString name, phone, message;
    };
    // A name starts with a letter and continues with letters, digits or underscores: five
    // characters pass, while four ("ab_1") and seventeen fail. A phone may carry a prefix before
    // its eleven digits: 0, 86 and 17951 are accepted, 99 is not. The leading three digits matter
    // too, as 145 passes where 140 and 154 fail.
    const QList<Case> cases{
        {"abc12", "13812345678", ""},
        {"a_b_c", "13812345678", ""},
        {"12345", "13812345678", "请输入正确的用户名"},
        {"_abc1", "13812345678", "请输入正确的用户名"},
        {"ab_1", "13812345678", "请输入正确的用户名"},
        {"abcdefghijklmnopq", "13812345678", "请输入正确的用户名"}, // 17 characters
        {"abc 12", "13812345678", "请输入正确的用户名"},
        {"名字abc12", "13812345678", "请输入正确的用户名"},
        {"abc12", "013812345678", ""},
        {"abc12", "8613812345678", ""},
        {"abc12", "1795113812345678", ""},
        {"abc12", "14512345678", ""},
        {"abc12", "14012345678", "请输入正确的手机号"},
        {"abc12", "15412345678", "请输入正确的手机号"},
        {"abc12", "1381234567", "请输入正确的手机号"},
        {"abc12", "9913812345678", "请输入正确的手机号"},
        {"abc12", "138-1234-5678", "请输入正确的手机号"},
        {"12345", "14012345678", "请输入正确的用户名"}, // the name is checked first
    };
    for (const Case &c : cases) {
        // Starts from the valid set and swaps only name and phone, so any message comes from one
        // of those two.
        QStringList t = kGood;
        t[0] = c.name;
        t[8] = c.phone;
        EXPECT_EQ(EditUserInfoViewController::validationMessage(t), c.message) << c.name.toStdString() << " "
                                                                               << c.phone.toStdString();
    }
}

TEST_F(EditUserInfoTest, SendsTheFormWithTheBirthDateSplitAndPopsOnResultOne)
{
    openFromCentre();
    fill(kGood);
    press(ScreenDriver::findByName("confirmButton", edit->view()));
    ASSERT_TRUE(waitFor([&] { return edit.isNull(); }));
    const auto request = server().requests("cms", kEdit).first();
    EXPECT_EQ(request.method, "POST");
    // The single text "2005-03-07" travels as three values, and month and day keep their leading
    // zero: "03" and "07". The whole map is compared, so an extra or missing key fails as well.
    const QVariantMap expected{{"userCode", "U0004"},   {"userName", "abc12"},    {"province", "浙江省"},
                               {"city", "杭州市"},      {"district", "西湖区"},   {"userRealName", "王小明"},
                               {"birthYear", "2005"},   {"birthMonth", "03"},     {"birthDay", "07"},
                               {"schoolName", "西湖小学"}, {"startSchoolYear", "2014"}, {"phone", "13812345678"}};
    EXPECT_EQ(request.form, expected);
    // Back on the personal centre, which shows at once what was saved, in its rows.
    EXPECT_EQ(nav->topViewController(), centre);
    // value() yields an empty default when the row is absent, so the poll can run while the centre
    // has no rows; the direct indexing further down is only valid once this wait has succeeded.
    ASSERT_TRUE(waitFor([&] { return centre->contentsArr().value(0).value(0) == "abc12"; }));
    ScreenDriver::settle();
    EXPECT_EQ(centre->contentsArr()[3][0], "2005-03-07");
    platform::TableView *rows = centre->tableView();
    // The phone row is scrolled into view first, so that its cell is asked for while it is on
    // screen.
    rows->scrollToRowAtIndexPath({3, 1});
    ScreenDriver::settle();
    EXPECT_TRUE(ScreenDriver::isShowing("13812345678", rows->cellForRowAtIndexPath({3, 1})));
}

// Through the window: 确认修改 tapped twice before the answer sends once; the answer (a
// refusal here) frees the button for the next try.
TEST_F(EditUserInfoTest, ASecondTapBeforeTheAnswerSendsNothing)
{
    openFromCentre();
    fill(kGood);
    ScreenDriver::activateWindow();
    // The 300 delay keeps the first request unanswered while the second click lands, which is the
    // situation under test.
    server().setReply("cms", "POST", kEdit, Reply::json(QVariantMap{{"result", "0"}}).withDelay(300));
    QWidget *confirm = ScreenDriver::findByName("confirmButton", edit->view());
    // No field is being edited: the taps below meet the button alone.
    edit->endEditing();
    ScreenDriver::settle();
    ASSERT_FALSE(platform::Keyboard::isVisible());
    ScreenDriver::click(confirm);
    ScreenDriver::click(confirm);
    ASSERT_TRUE(waitFor([&] { return toasts().contains("修改失败"); }));
    // Counted after the refusal has arrived, so a second request from the second click would have
    // had time to show up.
    EXPECT_EQ(server().requests("cms", kEdit).size(), 1);

    clock->advance(3000);
    ScreenDriver::settle();
    ScreenDriver::click(confirm);
    // The total reaching 2 proves that the refusal made the button usable again.
    ASSERT_TRUE(waitFor([&] { return server().requests("cms", kEdit).size() == 2; }));
}

TEST_F(EditUserInfoTest, RefusedNoReplyAndFailedChecksKeepTheForm)
{
    openFromCentre();
    fill(kGood);
    // One empty field is enough to stop the save before any request is made.
    edit->userRealNameTextFiled()->clear();
    press(ScreenDriver::findByName("confirmButton", edit->view()));
    EXPECT_TRUE(toasts().contains("请确保信息填写完整"));
    testsupport::settle();
    EXPECT_TRUE(server().requests("cms", kEdit).isEmpty());

    fill(kGood);
    // The date is not empty, so the completeness check passes and its written form is what gets
    // refused: slashes and unpadded numbers do not match "2005-03-07".
    edit->birthDateTextFiled()->setText("2005/3/7");
    press(ScreenDriver::findByName("confirmButton", edit->view()));
    EXPECT_TRUE(toasts().contains("请输入正确的出生日期"));
    testsupport::settle();
    EXPECT_TRUE(server().requests("cms", kEdit).isEmpty());

    fill(kGood);
    server().setReply("cms", "POST", kEdit, Reply::json(QVariantMap{{"result", "0"}}));
    press(ScreenDriver::findByName("confirmButton", edit->view()));
    ASSERT_TRUE(waitFor([&] { return toasts().contains("修改失败"); }));
    EXPECT_EQ(nav->topViewController(), edit.data());
    EXPECT_EQ(edit->userNameTextFiled()->text(), "abc12");

    // None of these is a map whose result is 1, so the form must stay open with its text intact.
    const std::pair<const char *, Reply> odds[] = {{"dropped", Reply::drop()},
                                                   {"a list", Reply::json(QVariantList{1})},
                                                   {"result 2", Reply::json(QVariantMap{{"result", "2"}})}};
    for (const auto &[name, odd] : odds) {
        SCOPED_TRACE(name);
        // Without this the request logged by the previous round would satisfy waitForPath() at
        // once, before the new one was sent.
        server().clearRequests();
        server().setReply("cms", "POST", kEdit, odd);
        press(ScreenDriver::findByName("confirmButton", edit->view()));
        ASSERT_TRUE(waitForPath("cms", kEdit));
        testsupport::settle();
        EXPECT_EQ(nav->topViewController(), edit.data());
        EXPECT_EQ(edit->phoneTextFiled()->text(), "13812345678");
    }
}

TEST_F(EditUserInfoTest, PanelsSlideAndWriteTheirFieldsAtOnce)
{
    openFromCentre();
    // 2000 to 2020 with both ends included makes 21 rows, so a row's year is 2000 plus its index:
    // row 20 is 2020, and row 3, chosen below, is 2003.
    EXPECT_EQ(edit->yearArray().size(), 21);
    EXPECT_EQ(edit->yearArray().first(), "2000");
    EXPECT_EQ(edit->yearArray().last(), "2020");
    EXPECT_EQ(edit->yearPicker()->numberOfRowsInComponent(0), 21);
    EXPECT_EQ(edit->yearPicker()->titleOf(20, 0), "2020");

    // The resting position is read before anything opens. A panel is 200 high and slides up by
    // exactly that, so an open one stands at rest - 200 and a closed one is back at rest.
    const int rest = edit->datePickerView()->y();
    EXPECT_EQ(edit->datePickerView()->height(), 200);
    edit->inSchoolYear();
    EXPECT_EQ(edit->inSchoolYearPicker()->y(), rest - 200);
    EXPECT_EQ(edit->datePickerView()->y(), rest) << "showing one panel leaves the others";
    edit->yearPicker()->chooseRow(3, 0);
    EXPECT_EQ(edit->inschoolYearTextFiled()->text(), "2003");
    press(ScreenDriver::findOne("完成", edit->inSchoolYearPicker()));
    EXPECT_EQ(edit->inSchoolYearPicker()->y(), rest);

    edit->datePicker();
    EXPECT_EQ(edit->datePickerView()->y(), rest - 200);
    // What turning the wheel does: the picker's own editor changes.
    auto *wheel = edit->datePickerControl()->findChild<QDateTimeEdit *>();
    ASSERT_NE(wheel, nullptr);
    wheel->setDateTime(QDateTime(QDate(2010, 4, 5), QTime(9, 0)));
    EXPECT_EQ(edit->birthDateTextFiled()->text(), "2010-04-05") << "written before 完成";
    // Thirty days ahead is beyond the limit, so the control has to hold the date at today or
    // earlier.
    wheel->setDateTime(QDateTime::currentDateTime().addDays(30));
    EXPECT_LE(edit->datePickerControl()->date().date(), QDate::currentDate()) << "no date after today";

    // Calls the picker's callback directly, which checks that the three parts reach their fields
    // without depending on how the wheels turn.
    edit->cityPickerDidSelectProvince("江苏省", "南京市", "玄武区");
    EXPECT_EQ(edit->provinceTextFiled()->text(), "江苏省");
    EXPECT_EQ(edit->cityTextFiled()->text(), "南京市");
    EXPECT_EQ(edit->districtTextFiled()->text(), "玄武区");
    // Cancelling closes the panel but does not take back what a selection has already written.
    edit->cancelCityPickerView(edit->cityPicker());
    EXPECT_EQ(edit->districtTextFiled()->text(), "玄武区");
}

// 确定 and 完成 on the wheels as they open: a field without a value gets the wheel's first
// (preselected) value; a field with one keeps it, since the wheels open on it.
TEST_F(EditUserInfoTest, ConfirmingThePanelsUnturnedFillsOrKeepsTheirFields)
{
    struct Case {
        const char *name;
        QVariantMap profile;
        QStringList place; // province, city, district after 确定
        QString year, birth;
    };
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QVariantMap bare{{"userCode", "U0004"}, {"userName", "member01"}, {"userRealName", "张老师"}};
    // The year is a number here, as a record may deliver it, yet the field must show the text
    // "2014".
    QVariantMap full = bare;
    full.insert({{"province", "浙江省"}, {"city", "杭州市"}, {"district", "西湖区"}, {"startSchoolYear", 2014},
                 {"birthDate", "1985-06-15"}, {"phone", "13912345678"}});
    const Case cases[] = {
        {"nothing chosen yet", bare, {"北京市", "北京市", "东城区"}, "2000", today},
        {"the profile's values", full, {"浙江省", "杭州市", "西湖区"}, "2014", "1985-06-15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Must be in place before the form is opened, because the centre loads this record and
        // passes it on to the form.
        server().setReply("cms", "GET", kEditProfile, devserver::Reply::json(c.profile));
        openFromCentre();
        // Stops the test if the helper failed, since its own assertion cannot end the test and
        // edit would be null below.
        ASSERT_FALSE(HasFatalFailure());

        press(edit->cityTextFiled());
        // The city panel counts as open when its top is 200 above the bottom of the view.
        ASSERT_EQ(edit->cityPicker()->y(), edit->view()->height() - 200);
        press(ScreenDriver::findOne("确定", edit->cityPicker()));
        EXPECT_EQ((QStringList{edit->provinceTextFiled()->text(), edit->cityTextFiled()->text(),
                               edit->districtTextFiled()->text()}),
                  c.place);

        press(edit->inschoolYearTextFiled());
        press(ScreenDriver::findOne("完成", edit->inSchoolYearPicker()));
        EXPECT_EQ(edit->inschoolYearTextFiled()->text(), c.year);

        press(edit->birthDateTextFiled());
        press(ScreenDriver::findOne("完成", edit->datePickerView()));
        EXPECT_EQ(edit->birthDateTextFiled()->text(), c.birth);
        ScreenDriver::settle();
    }
}
