/*
 * Plays a user who picks province, city and district on the location screen and confirms, then
 * checks the buttons, the stored defaults, the push tags and the report sent to the server. Each
 * choice triggers the request that fills the next level, so the helpers wait for the data and for
 * the view to take touches before they go on. Cautions and the delayed closing run on a manual
 * clock, which the tests step by hand. Network replies still arrive in real time and are awaited
 * with waitFor.
 */
#include "account/LocationViewController.h"

#include "shell/AppDelegate.h"
#include "core/BaseNavigationController.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/kits/PushKit.h"

#include "devserver/services/RegionListEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace RegionListEndpoints = devserver::RegionListEndpoints;

const QString kLocationRegions = RegionListEndpoints::kList;
const QString kReport = "/qovd_cms/addTerminalOpenTotalToInterface";

// Keeps the names of the reported push methods and drops their data; a test looks for "list_tag"
// here to know that the tags went through PushKit.
struct PushRecorder : platform::PushKitDelegate {
    QStringList methods;
    void onMethod(const QString &method, const QVariantMap &) override { methods.append(method); }
};

class LocationViewControllerTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        // With the manual clock, a caution stays on screen until a test advances the time, so its
        // text can be read without a race.
        clock = &useManualScheduler();
        platform::PushKit::setDelegate(&push);
        root = new platform::ViewController;
        ScreenDriver::show(root);
    }
    void TearDown() override
    {
        // The delegate points at a member of this fixture, so it is cleared before the base
        // teardown and before the member dies.
        platform::PushKit::setDelegate(nullptr);
        AppServerFixture::TearDown();
    }
    platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }
    // Presents the screen inside a navigation controller and returns once the provinces are loaded
    // and the view takes touches. It needs a server that answers with at least one province; a
    // test of a failed request has to present the screen itself.
    LocationViewController *open()
    {
        auto *screen = new LocationViewController;
        screen->setTitle("设置定位");
        root->presentViewController(new BaseNavigationController(screen), false);
        ScreenDriver::settle();
        EXPECT_TRUE(waitFor([&] { return !screen->provinceAry().isEmpty(); }));
        EXPECT_TRUE(waitFor([&] { return LocationViewController::takesTouches(screen->view()); }));
        return screen;
    }
    // Opens the list with its button, finds the row by its title and taps it, then expects the
    // name on the button and the list hidden again. The row is looked up by name, so tests do not
    // depend on the order of the server's data.
    void choose(LocationViewController *screen, OrganizaTableView *list, QPushButton *button, const QString &name)
    {
        ScreenDriver::tap(button);
        ASSERT_TRUE(list->isVisible());
        // Stays -1 when no title matches, which the check below reports together with the name.
        // With equal titles the last row wins, as the loop does not stop at a match.
        int row = -1;
        const auto rows = list->dalist();
        for (int i = 0; i < rows.size(); ++i)
            if (OrganizaTableView::titleOf(rows[i].get()) == name)
                row = i;
        ASSERT_GE(row, 0) << name.toStdString();
        ScreenDriver::tapRow(list, platform::IndexPath{0, row});
        EXPECT_EQ(button->text(), name);
        EXPECT_FALSE(list->isVisible());
        // The next level's request, if any, has to finish before the view takes touches again.
        ASSERT_TRUE(waitFor([&] { return LocationViewController::takesTouches(screen->view()); }));
    }
    // Goes down the three levels in order. The city and district lists are filled by the request
    // that the choice above them starts, so each is awaited before its button is tapped.
    void chooseAll(LocationViewController *s, const QString &p, const QString &c, const QString &d)
    {
        choose(s, s->ProvinceTableView(), s->provinceButton(), p);
        ASSERT_TRUE(waitFor([&] { return !s->cityAry().isEmpty(); }));
        choose(s, s->CityTableView(), s->cityButton(), c);
        ASSERT_TRUE(waitFor([&] { return !s->sectionAry().isEmpty(); }));
        choose(s, s->SectionTableView(), s->sectionButton(), d);
    }
    // The label may be null, in which case this gives a null text; Qt compares that equal to "",
    // so tests can check for "no caution" with an empty string.
    QString caution(LocationViewController *s) { return s->label() ? s->label()->text() : QString(); }

    platform::ManualScheduler *clock = nullptr;
    platform::ViewController *root = nullptr;
    PushRecorder push;
};

TEST_F(LocationViewControllerTest, ChoosingDownTheTreeAndConfirmingStoresTagsReportsOnceAndCloses)
{
    LocationViewController *s = open();
    EXPECT_EQ(s->ProvinceTableView()->dalist().size(), s->provinceAry().size());
    // The lower buttons stay locked until a choice has been made on the level above.
    EXPECT_FALSE(LocationViewController::takesTouches(s->cityButton()));
    EXPECT_FALSE(LocationViewController::takesTouches(s->sectionButton()));
    chooseAll(s, "广东省", "广州市", "天河区");
    const auto sent = server().requests("oa", kLocationRegions);
    // One request for the provinces, one for the cities of 440000 and one for the districts of
    // 440100. Choosing the district asks for nothing more.
    ASSERT_EQ(sent.size(), 3);
    for (const auto &r : sent)
        EXPECT_EQ(r.method, "POST");
    EXPECT_FALSE(sent[0].form.contains("pid"));
    EXPECT_EQ(sent[1].form.value("pid"), "440000");
    EXPECT_EQ(sent[2].form.value("pid"), "440100");

    s->location();
    // Tags are cumulative: each level is prefixed with the ones above it, so 天河区 becomes
    // 广东省广州市天河区. "cityNow" holds the three bare names, which a reopened screen puts back on its
    // buttons.
    EXPECT_EQ(defaults().arrayForKey("manualTags"), QVariantList({"广东省", "广东省广州市", "广东省广州市天河区"}));
    EXPECT_EQ(defaults().arrayForKey("cityNow"), QVariantList({"广东省", "广州市", "天河区"}));
    ASSERT_TRUE(AppDelegate::shared().tags().has_value());
    EXPECT_EQ(*AppDelegate::shared().tags(), QStringList({"广东省", "广东省广州市", "广东省广州市天河区"}));
    ASSERT_TRUE(waitFor([&] { return push.methods.contains("list_tag"); }));
    EXPECT_EQ(caution(s), "添加定位完毕");
    EXPECT_EQ(defaults().stringForKey("firstInstall"), "YES");
    ASSERT_TRUE(waitFor([&] { return !server().requests("education", kReport).isEmpty(); }));
    const auto report = server().requests("education", kReport).first().form;
    EXPECT_EQ(report.value("provinceName"), "广东省");
    EXPECT_EQ(report.value("districtName"), "天河区");
    // An exact comparison works because the manual clock has not moved since the report was made.
    EXPECT_EQ(report.value("openTime"), QString::number(clock->nowMs()));
    EXPECT_EQ(report.value("terminalOs"), "iOS");

    // Turns null when the screen is deleted, so the last wait proves that the screen was destroyed
    // and not just dismissed.
    QPointer<LocationViewController> guard(s);
    // Pins the closing delay to 2500 ms: still presented after 2499, gone after one more.
    clock->advance(2499);
    EXPECT_NE(root->presentedViewController(), nullptr);
    clock->advance(1);
    ScreenDriver::settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }));

    // Reopened: the stored names are on the buttons; confirming again reports nothing more.
    LocationViewController *again = open();
    EXPECT_EQ(again->provinceButton()->text(), "广东省");
    EXPECT_EQ(again->cityButton()->text(), "广州市");
    EXPECT_EQ(again->sectionButton()->text(), "天河区");
    again->location();
    EXPECT_EQ(caution(again), "添加定位完毕");
    // A missing request cannot be waited for, so this gives a second report some time to arrive
    // before the count is taken.
    testsupport::settle(100);
    EXPECT_EQ(server().requests("education", kReport).size(), 1);
}

TEST_F(LocationViewControllerTest, LocatedTagsComeFirstThenTheNewManualOnes)
{
    // The located tags are also the first three application tags. The three after them stand for
    // an earlier manual choice and have to be replaced, so the result is 3 located plus 3 new
    // tags, not 9.
    defaults().setObject(QVariantList{"浙江省", "浙江省杭州市", "浙江省杭州市西湖区"}, "baiduTags");
    AppDelegate::shared().setTags(QStringList{"浙江省", "浙江省杭州市", "浙江省杭州市西湖区", "old", "manual", "tags"});
    LocationViewController *s = open();
    chooseAll(s, "江苏省", "南京市", "玄武区");
    s->location();
    EXPECT_EQ(*AppDelegate::shared().tags(),
              QStringList({"浙江省", "浙江省杭州市", "浙江省杭州市西湖区", "江苏省", "江苏省南京市", "江苏省南京市玄武区"}));
}

TEST_F(LocationViewControllerTest, MissingLevelsAreNamedAndACautionOnScreenDropsTheNext)
{
    LocationViewController *s = open();
    s->location();
    EXPECT_EQ(caution(s), "请选择省");
    EXPECT_FALSE(defaults().contains("manualTags"));
    // The caution has to run out first, because one that is still on screen would swallow the
    // next.
    clock->advance(2500);
    ScreenDriver::settle();
    EXPECT_EQ(caution(s), "");

    choose(s, s->ProvinceTableView(), s->provinceButton(), "浙江省");
    ASSERT_TRUE(waitFor([&] { return !s->cityAry().isEmpty(); }));
    s->location();
    EXPECT_EQ(caution(s), "请选择市");
    clock->advance(2500);
    ScreenDriver::settle();
    choose(s, s->CityTableView(), s->cityButton(), "杭州市");
    ASSERT_TRUE(waitFor([&] { return !s->sectionAry().isEmpty(); }));
    s->location();
    EXPECT_EQ(caution(s), "请选择区");

    // While "请选择区" fades: the choice is stored, but no "添加定位完毕" and no closing.
    choose(s, s->SectionTableView(), s->sectionButton(), "西湖区");
    s->location();
    EXPECT_EQ(caution(s), "请选择区");
    EXPECT_EQ(defaults().arrayForKey("cityNow"), QVariantList({"浙江省", "杭州市", "西湖区"}));
    // Twice the usual delay, so a closing scheduled by the confirmation would have happened by
    // now.
    clock->advance(5000);
    ScreenDriver::settle();
    EXPECT_NE(root->presentedViewController(), nullptr);
}

TEST_F(LocationViewControllerTest, AnotherProvinceClearsTheLowerLevels)
{
    LocationViewController *s = open();
    chooseAll(s, "浙江省", "杭州市", "西湖区");
    choose(s, s->ProvinceTableView(), s->provinceButton(), "江苏省");
    // Both lower names are cleared, but the city can be chosen at once, while the district stays
    // locked until there is a city again.
    EXPECT_EQ(s->cityButton()->text(), "");
    EXPECT_EQ(s->sectionButton()->text(), "");
    EXPECT_TRUE(LocationViewController::takesTouches(s->cityButton()));
    EXPECT_FALSE(LocationViewController::takesTouches(s->sectionButton()));
    ASSERT_TRUE(waitFor([&] { return !s->cityAry().isEmpty(); }));
    // A list that is not empty could still be the old one with 杭州市; the first title shows that it
    // was replaced.
    EXPECT_EQ(OrganizaTableView::titleOf(s->cityAry().first().get()), "南京市");
    EXPECT_TRUE(s->sectionAry().isEmpty());
}

TEST_F(LocationViewControllerTest, AnotherCityEmptiesTheDistrictListAtOnce)
{
    LocationViewController *s = open();
    chooseAll(s, "浙江省", "杭州市", "西湖区");
    // A city without districts: its reply is an empty list, which changes no list.
    server().setReply("oa", "*", kLocationRegions, Reply::json(QVariantList{}));
    choose(s, s->CityTableView(), s->cityButton(), "宁波市");
    // Provinces, cities and districts made three requests; the fourth is for 宁波市. The count shows
    // that the server was asked, and the settle after it lets the screen handle the reply.
    ASSERT_TRUE(waitFor([&] { return server().requests("oa", kLocationRegions).size() == 4; }));
    testsupport::settle();
    EXPECT_EQ(s->sectionButton()->text(), "");
    EXPECT_TRUE(s->sectionAry().isEmpty());
    EXPECT_TRUE(s->SectionTableView()->dalist().isEmpty());
    // What the list shows, not only what it holds.
    const platform::TableView *shown = s->SectionTableView();
    EXPECT_EQ(shown->numberOfRowsInSection(0), 0);
}

TEST_F(LocationViewControllerTest, FailedRegionRequestCautionsAndClosesWithoutStoring)
{
    // Has to be in place before the screen exists, since the first request goes out when it opens.
    // open() cannot be used here because it waits for provinces that do not come.
    server().setReply("oa", "*", kLocationRegions, Reply::drop());
    auto *screen = new LocationViewController;
    root->presentViewController(new BaseNavigationController(screen), false);
    ScreenDriver::settle();
    ASSERT_TRUE(waitFor([&] { return caution(screen) == "网络不通畅，请稍后再试"; }));
    // The failure caution closes the screen after the same 2500 ms as a successful confirmation.
    clock->advance(2500);
    ScreenDriver::settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(defaults().contains("manualTags"));
    EXPECT_FALSE(defaults().contains("firstInstall"));
}

TEST_F(LocationViewControllerTest, BackButtonLeavesWithoutStoring)
{
    LocationViewController *s = open();
    chooseAll(s, "浙江省", "杭州市", "西湖区");
    s->backAction();
    ScreenDriver::settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // All three levels were chosen, so this shows that choosing alone writes nothing; storing
    // waits for the confirmation.
    EXPECT_FALSE(defaults().contains("manualTags"));
    EXPECT_FALSE(defaults().contains("cityNow"));
}

} // namespace
