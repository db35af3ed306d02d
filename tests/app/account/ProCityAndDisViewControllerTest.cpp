/*
 * Drives the screen for choosing province, city, district, school, class and role by taps, against
 * the in-process servers. The fixture stores a login and pushes the screen over a plain base
 * screen; a helper then opens a list, waits for its rows and taps one by name. The tests read back
 * the requests that reached the server, the button texts, the chosen models and the toasts. A
 * saved form pops the screen, which the tests notice as a guarded pointer turning null. The lists
 * depend on each other, so choices run from province downwards.
 */
#include "ProfileScreenTest.h"

#include "account/PersonalCenterViewController.h"
#include "account/ProCityAndDisViewController.h"
#include "devserver/services/RegionListEndpoints.h"

#include <QPointer>

#include "devserver/services/ProfileEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace ProfileEndpoints = devserver::ProfileEndpoints;

// Provinces, cities and districts come from this one path and differ by the "pid" in the query, so
// a reply set for it affects three lists at once.
const QString kPickerRegions = devserver::RegionListEndpoints::kUserServerList;
const QString kSchools = ProfileEndpoints::kSchoolList;
const QString kClasses = ProfileEndpoints::kClassList;
const QString kUpdate = ProfileEndpoints::kExamRole;

class ExamRoleTest : public ProfileScreenTest {
protected:
    void SetUp() override
    {
        ProfileScreenTest::SetUp();
        storeLogin();
        // The base screen is the root of the stack, so there is something to pop back to and a
        // view on which the success toast can be looked for.
        below = showInNavigation(new BaseViewController);
        screen = new ProCityAndDisViewController;
        nav->pushViewController(screen, false);
        ScreenDriver::settle();
    }

    // Opens a list with its button, waits for it, and picks the row showing `name`.
    void choose(QPushButton *button, OrganizaTableView *list, const QString &name)
    {
        press(button);
        ASSERT_TRUE(waitFor([&] { return list->isVisible(); })) << name.toStdString();
        // The index in the list's data is also the row to tap in section 0, so a row is found by
        // its title and the tests do not depend on the order of the server's rows.
        for (int i = 0; i < list->dalist().size(); ++i) {
            if (OrganizaTableView::titleOf(list->dalist().at(i).get()) == name) {
                ScreenDriver::tapRow(list, {0, i});
                return;
            }
        }
        // A fatal failure leaves this helper but not the test that called it, so later steps still
        // run and may report failures of their own.
        FAIL() << "no row " << name.toStdString();
    }

    // Parents come first because a list without its parent choice does not open. Passing false
    // skips the district, and the school list must then be reachable from the city alone.
    void chooseUpToSchool(bool withDistrict = true)
    {
        choose(screen->proButton(), screen->proTV(), "浙江省");
        choose(screen->cityButton(), screen->cityTV(), "杭州市");
        if (withDistrict)
            choose(screen->disButton(), screen->disTV(), "西湖区");
        choose(screen->schoolButton(), screen->schoolTV(), "西湖小学");
    }

    BaseViewController *below = nullptr;
    // Turns null when the screen object is deleted. After a successful submit the tests must not
    // use it again except to ask isNull().
    QPointer<ProCityAndDisViewController> screen;
};

} // namespace

TEST_F(ExamRoleTest, TeacherWithASchoolAndNoClassIsSaved)
{
    EXPECT_EQ(screen->title(), "设置位置");
    chooseUpToSchool();
    choose(screen->idenButton(), screen->idenTableView(), "教师");
    press(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return screen.isNull(); })) << "pops after success";
    const auto update = server().requests("cms", kUpdate).first();
    // Compares the whole form, so an extra or missing key fails too. A teacher is sent as "2", and
    // with no class chosen the organization code is that of the school, S330106001.
    EXPECT_EQ(update.form, (QVariantMap{{"userCode", "U0004"},
                                        {"province", "浙江省"},
                                        {"city", "杭州市"},
                                        {"district", "西湖区"},
                                        {"examRole", "2"},
                                        {"schoolName", "西湖小学"},
                                        {"organizationCode", "S330106001"}}));
    EXPECT_TRUE(ScreenDriver::overlayTexts(below->view()).contains("修改成功！"));
    // The lists' requests: provinces without a parent, then by parent code.
    const auto regions = server().requests("cms", kPickerRegions);
    // One request for each of the three region lists: the provinces without a query, the cities of
    // 330000 and the districts of 330100.
    ASSERT_EQ(regions.size(), 3);
    EXPECT_TRUE(regions[0].query.isEmpty());
    EXPECT_EQ(regions[1].query.value("pid"), "330000");
    EXPECT_EQ(regions[2].query.value("pid"), "330100");
    EXPECT_EQ(server().requests("cms", kSchools).first().query,
              (QVariantMap{{"provinceCode", "330000"}, {"cityCode", "330100"}, {"districtCode", "330106"}}));
}

TEST_F(ExamRoleTest, StudentNeedsAClassAndGetsItsCode)
{
    chooseUpToSchool();
    choose(screen->idenButton(), screen->idenTableView(), "学生");
    press(screen->confirmButton());
    EXPECT_TRUE(toasts().contains("请选择班级信息"));
    // Gives a wrongly sent update time to arrive; without the wait, the check for no request could
    // pass too early.
    testsupport::settle();
    EXPECT_TRUE(server().requests("cms", kUpdate).isEmpty());
    choose(screen->classButton(), screen->classTV(), "一年级二班");
    EXPECT_EQ(server().requests("cms", kClasses).first().query.value("schoolCode"), "S330106001");
    press(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return screen.isNull(); }));
    // The class code takes the place of the school code S330106001 that a teacher sends in the
    // same field.
    EXPECT_EQ(server().requests("cms", kUpdate).first().form.value("organizationCode"), "C3301060012");
}

// The role is checked before the school: with neither chosen the general message appears, and once
// the role is there the missing school is named.
TEST_F(ExamRoleTest, NoRoleAndTeacherWithoutSchool)
{
    press(screen->confirmButton());
    EXPECT_TRUE(toasts().contains("请检查信息是否填写完整"));
    choose(screen->idenButton(), screen->idenTableView(), "教师");
    press(screen->confirmButton());
    EXPECT_TRUE(toasts().contains("请选择学校信息"));
    testsupport::settle();
    EXPECT_TRUE(server().requests("cms", kUpdate).isEmpty());
}

TEST_F(ExamRoleTest, AnotherCityClearsWhatLiesBelowButNotTheRole)
{
    chooseUpToSchool();
    choose(screen->classButton(), screen->classTV(), "一年级一班");
    choose(screen->idenButton(), screen->idenTableView(), "家长");
    // The province stays the same, so this list offers 宁波市 beside the earlier 杭州市. The old
    // district, school and class belong to the old city and must go, both as models and as button
    // texts.
    choose(screen->cityButton(), screen->cityTV(), "宁波市");
    EXPECT_EQ(screen->cityButton()->text(), "宁波市");
    EXPECT_EQ(screen->disModel(), nullptr);
    EXPECT_EQ(screen->schoolModel(), nullptr);
    EXPECT_EQ(screen->classModel(), nullptr);
    EXPECT_EQ(screen->disButton()->text(), "");
    EXPECT_EQ(screen->schoolButton()->text(), "");
    EXPECT_EQ(screen->classButton()->text(), "");
    // The role does not depend on the place, so its model and its text survive the change of city.
    ASSERT_NE(screen->roleModel(), nullptr);
    EXPECT_EQ(screen->idenButton()->text(), "家长");
    EXPECT_EQ(screen->proButton()->text(), "浙江省");
}

TEST_F(ExamRoleTest, ParentsFirstAndASecondTapClosesEveryList)
{
    press(screen->classButton());
    press(screen->cityButton());
    press(screen->disButton());
    testsupport::settle();
    EXPECT_EQ(server().requestCount(), 0) << "no parent choice: nothing happens";
    // The role list needs no parent and opens first. The province list then opens beside it, and
    // the second tap on the province button closes both.
    press(screen->idenButton());
    press(screen->proButton());
    ASSERT_TRUE(waitFor([&] { return screen->proTV()->isVisible(); }));
    EXPECT_TRUE(screen->idenTableView()->isVisible()) << "opening one list leaves another open";
    press(screen->proButton());
    EXPECT_FALSE(screen->proTV()->isVisible());
    EXPECT_FALSE(screen->idenTableView()->isVisible());
}

TEST_F(ExamRoleTest, WithoutADistrictTheCityStandsInAndDistrictIsSentEmpty)
{
    chooseUpToSchool(false);
    // With no district the city code 330100 fills districtCode as well, where a chosen 西湖区 would
    // give 330106.
    EXPECT_EQ(server().requests("cms", kSchools).first().query,
              (QVariantMap{{"provinceCode", "330000"}, {"cityCode", "330100"}, {"districtCode", "330100"}}));
    choose(screen->idenButton(), screen->idenTableView(), "教师");
    press(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return screen.isNull(); }));
    const QVariantMap form = server().requests("cms", kUpdate).first().form;
    // The key has to be in the form even though its value is empty, which keeps the form at the
    // same seven fields as with a district.
    ASSERT_TRUE(form.contains("district"));
    EXPECT_EQ(form.value("district"), "");
    EXPECT_EQ(form.size(), 7);
    EXPECT_TRUE(ProCityAndDisViewController::schoolParams(nullptr, nullptr, nullptr).isEmpty());
}

TEST_F(ExamRoleTest, ListAndUpdateFailuresKeepTheChoices)
{
    server().setReply("cms", "GET", kPickerRegions, Reply::drop());
    press(screen->proButton());
    ASSERT_TRUE(waitFor([&] { return toasts().contains("网络有问题，请稍候再试"); }));
    EXPECT_FALSE(screen->proTV()->isVisible());
    // A bare string is valid JSON but not a list of regions, so this covers a reply that arrives
    // and cannot be read, after one that does not arrive.
    server().setReply("cms", "GET", kPickerRegions, Reply::json(QStringLiteral("busy"))); // wrong shape
    // Lets the first toast run out; the next wait looks for the same text and would otherwise be
    // met by the old one.
    clock->advance(2000);
    testsupport::settle();
    press(screen->proButton());
    ASSERT_TRUE(waitFor([&] { return toasts().contains("网络有问题，请稍候再试"); }));
    server().clearOverrides(); // the user server answers again

    chooseUpToSchool();
    choose(screen->idenButton(), screen->idenTableView(), "教师");
    // A result of 0 is a refusal by the server and has its own message, unlike the dropped reply
    // below, which gives the network message.
    server().setReply("cms", "POST", kUpdate, Reply::json(QVariantMap{{"result", 0}}));
    press(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return toasts().contains("修改失败！"); }));
    server().setReply("cms", "POST", kUpdate, Reply::drop());
    clock->advance(2000);
    testsupport::settle();
    press(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return toasts().contains("网络有问题，请稍候再试"); }));
    // After both failures the screen is still on top with its choices, so the last submit goes out
    // without choosing anything again.
    EXPECT_EQ(nav->topViewController(), screen.data());
    EXPECT_EQ(screen->schoolButton()->text(), "西湖小学");
    server().setReply("cms", "POST", kUpdate, Reply::json(QVariantMap{{"result", 1}}));
    press(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return screen.isNull(); })) << "the user can submit again";
}

// The stand-in's user server answers each level as {"rows": [...]}, read as the same list:
// every province offers its own cities, every city its own districts.
TEST_F(ExamRoleTest, EachProvinceOffersItsOwnCitiesAndEachCityItsOwnDistricts)
{
    const auto titles = [](OrganizaTableView *list) {
        QStringList out;
        for (const auto &row : list->dalist())
            out << OrganizaTableView::titleOf(row.get());
        return out;
    };
    struct Case {
        const char *province;
        QStringList cities;
        const char *city;
        QStringList districts;
    } cases[] = {
        {"北京市", {"北京市"}, "北京市", {"东城区", "西城区"}},
        {"浙江省", {"杭州市", "宁波市"}, "宁波市", {"海曙区"}},
        {"新疆维吾尔自治区", {"乌鲁木齐市"}, "乌鲁木齐市", {"天山区"}},
    };
    // Opens a list with its button and reads what it offers once it shows.
    const auto offered = [&](QPushButton *button, OrganizaTableView *list) {
        press(button);
        // A non-fatal check, because the fatal ones need a function returning void and this lambda
        // returns the titles.
        EXPECT_TRUE(waitFor([&] { return list->isVisible(); }));
        return titles(list);
    };
    const auto tapRowShowing = [&](OrganizaTableView *list, const QString &name) {
        const int row = int(titles(list).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        ScreenDriver::tapRow(list, {0, row});
    };
    // The rounds share one screen, so from the second on a new province is chosen over a complete
    // earlier choice, and the lists must show the new parent's rows, not the old ones.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.province);
        choose(screen->proButton(), screen->proTV(), c.province);
        EXPECT_EQ(offered(screen->cityButton(), screen->cityTV()), c.cities);
        tapRowShowing(screen->cityTV(), c.city);
        EXPECT_EQ(offered(screen->disButton(), screen->disTV()), c.districts);
        tapRowShowing(screen->disTV(), c.districts.first());
    }
}
