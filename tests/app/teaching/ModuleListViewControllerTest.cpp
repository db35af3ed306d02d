#include "TeachingScreenTest.h"

#include "core/DOVSliderSwitchView.h"
#include "data/ServerConfig.h"
#include "teaching/ColumnListViewController.h"
#include "teaching/ModuleCell.h"
#include "teaching/ModuleCollectionView.h"
#include "teaching/ModuleListViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace devserver::TeachingEndpoints;
using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

class ModuleListViewControllerTest : public TeachingScreenTest {
protected:
    ModuleListViewController *openHub()
    {
        hub = showInStack(new ModuleListViewController);
        return hub;
    }
    bool waitForTiles(int grid, int count)
    {
        return waitFor([&] {
            return hub->views().size() > grid && hub->views().at(grid) && hub->views().at(grid)->dataList().size() == count;
        });
    }
    static QVariantMap type(const QString &code, const QString &name)
    {
        return {{"MODULETYPECODE", code}, {"MODULETYPENAME", name}};
    }
    QPointer<ModuleListViewController> hub;
};

TEST_F(ModuleListViewControllerTest, ShowsAllTypesButTheLastAsTabsAndTheFirstTypesTilesAsItsPage)
{
    openHub();
    EXPECT_EQ(hub->title(), "所有分类");
    ASSERT_TRUE(waitForTiles(0, 4));
    // Four types: the last one's name is dropped; one page only.
    EXPECT_EQ(hub->typeModelArray().size(), 4);
    EXPECT_EQ(hub->sectionName(), (QStringList{"全部", "有声课堂", "识字"}));
    EXPECT_TRUE(ScreenDriver::isShowing("全部"));
    EXPECT_TRUE(ScreenDriver::isShowing("识字"));
    EXPECT_FALSE(ScreenDriver::isShowing("安全读物")) << "the last type's name";
    EXPECT_EQ(hub->sliderSwitchView()->viewArray().size(), 1);

    // The types request carries nothing; the modules request the first type's code.
    ASSERT_EQ(requestsTo(kCatalogueRole, kModuleTypes).size(), 1);
    EXPECT_TRUE(requestsTo(kCatalogueRole, kModuleTypes).first().rawQuery.isEmpty());
    const auto modules = requestsTo(kCatalogueRole, kModules);
    ASSERT_EQ(modules.size(), 1);
    EXPECT_EQ(order(modules.first()), QStringList{"moduleType"});
    EXPECT_EQ(value(modules.first(), "moduleType"), "00");

    // Tiles: 80 × 98, the module's name, the icon completed with the education base.
    ModuleCollectionView *grid = hub->views().first();
    EXPECT_EQ(grid->jumpType(), 1);
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 0}).size(), QSize(80, 98));
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 1}).topLeft(), QPoint(80, 0));
    auto *cell = qobject_cast<ModuleCell *>(grid->cellForItemAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), "安全儿歌");
    EXPECT_EQ(cell->imageView()->imageURL().toString(),
              ServerConfig::EducationBaseURL() + "upload/images/module-song-116x116.png");
    EXPECT_TRUE(waitFor([&] { return cell->imageView()->image().size() == QSize(116, 116); })) << "the icon from the devserver";
}

TEST_F(ModuleListViewControllerTest, FewOrNoTypesNeverAskPastTheEnd)
{
    struct Case {
        const char *name;
        QVariant types;
        QStringList tabs;
        int moduleRequests;
    };
    const QList<Case> cases{
        {"two types: one tab, the second name nowhere", QVariantList{type("01", "有声课堂"), type("02", "识字")}, {"有声课堂"}, 1},
        {"one type: no tab, its tiles still shown", QVariantList{type("01", "有声课堂")}, {}, 1},
        {"an empty list: an empty hub", QVariantList{}, {}, 0},
        {"an object where the list belongs", QVariantMap{{"MODULETYPECODE", "01"}}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().setReply(kCatalogueRole, "GET", kModuleTypes, Reply::json(c.types));
        openHub();
        ASSERT_TRUE(waitFor([&] { return hub->sliderSwitchView() != nullptr; }));
        testsupport::settle(100);
        EXPECT_EQ(hub->sectionName(), c.tabs);
        EXPECT_EQ(requestsTo(kCatalogueRole, kModules).size(), c.moduleRequests);
        if (c.moduleRequests) {
            EXPECT_TRUE(waitForTiles(0, 2));
        }
        EXPECT_FALSE(ScreenDriver::isShowing("识字"));
    }
}

TEST_F(ModuleListViewControllerTest, FailuresShowTheirToastsAndAnEmptyGridIsAskedForAgain)
{
    server().setReply(kCatalogueRole, "GET", kModuleTypes, noReply());
    openHub();
    EXPECT_TRUE(waitForToast("网络请求超时"));
    EXPECT_EQ(hub->sliderSwitchView(), nullptr);

    server().clearOverrides();
    server().setReply(kCatalogueRole, "GET", kModules, noReply());
    server().clearRequests();
    openHub();
    EXPECT_TRUE(waitForToast("网络不给力"));
    ASSERT_NE(hub->sliderSwitchView(), nullptr);
    EXPECT_TRUE(hub->views().first()->dataList().isEmpty());
    // Choosing another tab and the first again asks for the first type's modules again.
    server().clearOverrides();
    clock->advance(2000); // the toast goes
    ScreenDriver::tap(hub->sliderSwitchView()->tabButton(1));
    ASSERT_TRUE(waitForTiles(1, 2));
    EXPECT_EQ(value(requestsTo(kCatalogueRole, kModules).last(), "moduleType"), "01");
    ScreenDriver::tap(hub->sliderSwitchView()->tabButton(0));
    ASSERT_TRUE(waitForTiles(0, 4));
    const int asked = int(requestsTo(kCatalogueRole, kModules).size());
    EXPECT_EQ(asked, 3);
    // A filled grid is not asked for again.
    ScreenDriver::tap(hub->sliderSwitchView()->tabButton(1));
    ScreenDriver::tap(hub->sliderSwitchView()->tabButton(0));
    testsupport::settle(200);
    EXPECT_EQ(requestsTo(kCatalogueRole, kModules).size(), asked);
}

TEST_F(ModuleListViewControllerTest, ATileOpensTheColumnListOfItsModule)
{
    openHub();
    ASSERT_TRUE(waitForTiles(0, 4));
    ModuleCollectionView *grid = hub->views().first();
    ScreenDriver::tap(grid->cellForItemAtIndexPath({0, 1}));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<ColumnListViewController *>(top()) != nullptr; }));
    auto *columns = qobject_cast<ColumnListViewController *>(top());
    EXPECT_EQ(columns->jumpType(), 1);
    EXPECT_EQ(columns->moduleCode(), QVariant("M02"));
    EXPECT_EQ(columns->moduleModel(), grid->dataList().at(1)) << "the same record";
    EXPECT_TRUE(waitFor([&] { return columns->title() == "识字启蒙"; }));
}

// The bar as a person sees it: its colour at the top of its middle, above the title.
QColor barColour(platform::NavigationController *nav)
{
    platform::NavigationBar *bar = nav->navigationBar();
    return bar->grab().toImage().pixelColor(bar->width() / 2, 3);
}

bool isGreen(const QColor &c) { return c.green() > c.red() + 60; }
bool isRed(const QColor &c) { return c.red() > c.green() + 60; }

// The column list paints the bar green; back on the hub, the hub's own red bar shows again.
TEST_F(ModuleListViewControllerTest, TheHubShowsItsOwnBarAgainAfterAColumnList)
{
    openHub();
    ASSERT_TRUE(waitForTiles(0, 4));
    const QColor before = barColour(nav);
    EXPECT_TRUE(isRed(before)) << qPrintable(before.name());
    ScreenDriver::click(hub->views().first()->cellForItemAtIndexPath({0, 1}));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<ColumnListViewController *>(top()) != nullptr; }));
    auto *columns = qobject_cast<ColumnListViewController *>(top());
    testsupport::settle(50);
    EXPECT_TRUE(isGreen(barColour(nav))) << qPrintable(barColour(nav).name());
    ScreenDriver::click(columns->backButton());
    ASSERT_TRUE(waitFor([&] { return top() == hub; }));
    testsupport::settle(50);
    const QColor after = barColour(nav);
    EXPECT_TRUE(isRed(after)) << "the hub shows a column's colour: " << qPrintable(after.name());
    EXPECT_EQ(after, before);
}

} // namespace
