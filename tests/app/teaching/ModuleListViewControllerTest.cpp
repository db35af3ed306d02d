/*
 * Drives the hub of module types against the development server and checks what a person sees and
 * what is requested. Opening the hub asks for the types, builds a tab and a page for each, and
 * asks for the first type's modules; the other pages are filled when their tabs are chosen. The
 * tests therefore wait for tiles first and then count requests in the server's log. They also
 * cover short, malformed and failed replies, the step from a tile to its column list, and the
 * bar's colour on the way back.
 */
#include "TeachingScreenTest.h"
#include "TilesOnScreen.h"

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

#include <algorithm>

namespace {

namespace TeachingEndpoints = devserver::TeachingEndpoints;
using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

class ModuleListViewControllerTest : public TeachingScreenTest {
protected:
    // Each call builds a new hub and points the fixture's hub at it, so one test can open several
    // in turn; the other helpers read the latest.
    ModuleListViewController *openHub()
    {
        hub = showInStack(new ModuleListViewController);
        return hub;
    }
    bool waitForTiles(int grid, int count)
    {
        return waitFor([&] {
            // The order of the checks matters: the page must be in range and not null before its
            // data is read. The count must match exactly, so extra tiles fail the wait too.
            return hub->views().size() > grid && hub->views().at(grid) && hub->views().at(grid)->dataList().size() == count;
        });
    }
    static QVariantMap type(const QString &code, const QString &name)
    {
        return {{"MODULETYPECODE", code}, {"MODULETYPENAME", name}};
    }
    ModuleCell *tileAt(int place) const { return TilesOnScreen::at(hub->sliderSwitchView(), place); }
    QStringList tilesShown() const { return TilesOnScreen::names(hub->sliderSwitchView()); }
    qsizetype modulesAskedFor(const QString &code)
    {
        const auto asked = requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kModules);
        // Counts from the last clearRequests(), or from the start of the log if it was not
        // cleared.
        return std::count_if(asked.begin(), asked.end(), [&](const devserver::Request &r) { return value(r, "moduleType") == code; });
    }
    QPointer<ModuleListViewController> hub;
};

TEST_F(ModuleListViewControllerTest, TheFirstTypesTilesShowWithTheirIcons)
{
    openHub();
    EXPECT_EQ(hub->title(), "所有分类");
    ASSERT_TRUE(waitForTiles(0, 4));
    // Four types have arrived, yet the checks below find a single modules request: the other three
    // types wait for their tabs.
    EXPECT_EQ(hub->typeModelArray().size(), 4);

    // The types request carries nothing; the modules request the first type's code.
    ASSERT_EQ(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kModuleTypes).size(), 1);
    EXPECT_TRUE(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kModuleTypes).first().rawQuery.isEmpty());
    const auto modules = requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kModules);
    ASSERT_EQ(modules.size(), 1);
    EXPECT_EQ(order(modules.first()), QStringList{"moduleType"});
    EXPECT_EQ(value(modules.first(), "moduleType"), "00");

    // Tiles: 80 × 98, the module's name, the icon completed with the education base.
    ModuleCollectionView *grid = hub->views().first();
    EXPECT_EQ(grid->jumpType(), 1);
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 0}).size(), QSize(80, 98));
    // The second tile starts at x 80, just where the first one, 80 wide, ends, so there is no gap
    // between them.
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 1}).topLeft(), QPoint(80, 0));
    auto *cell = qobject_cast<ModuleCell *>(grid->cellForItemAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), "安全儿歌");
    EXPECT_EQ(cell->imageView()->imageURL().toString(),
              ServerConfig::EducationBaseURL() + "upload/images/module-song-116x116.png");
    // The picture arrives after the cell is shown, hence the wait. 116 × 116 is the size of the
    // image itself, not of the tile.
    EXPECT_TRUE(waitFor([&] { return cell->imageView()->image().size() == QSize(116, 116); })) << "the icon from the devserver";
}

// Every module type the server sends is a tab; choosing one shows its own type's tiles,
// asked for the first time it is chosen (a tap or a swipe), never again once they came.
TEST_F(ModuleListViewControllerTest, EveryTypeIsATabShowingItsOwnTiles)
{
    openHub();
    ASSERT_TRUE(waitFor([&] { return tilesShown().size() == 4; }));
    EXPECT_EQ(tilesShown(), (QStringList{"安全儿歌", "识字启蒙", "安全读本", "防溺水课堂"}));
    EXPECT_EQ(hub->sectionName(), (QStringList{"全部", "有声课堂", "识字", "安全读物"}));
    for (const char *name : {"全部", "有声课堂", "识字", "安全读物"})
        EXPECT_TRUE(ScreenDriver::isShowing(name)) << "the tab " << name;

    // The first tab, 全部 with code 00, is left out because opening the hub has already chosen it
    // and loaded its tiles.
    const struct {
        int index;
        const char *title;
        const char *code;
        QStringList tiles;
    } tabs[] = {
        {1, "有声课堂", "01", {"安全儿歌", "防溺水课堂"}},
        {2, "识字", "02", {"识字启蒙"}},
        {3, "安全读物", "03", {"安全读本"}},
    };
    for (const auto &tab : tabs) {
        SCOPED_TRACE(tab.title);
        QPushButton *button = hub->sliderSwitchView()->tabButton(tab.index);
        ASSERT_NE(button, nullptr) << "no tab";
        EXPECT_EQ(button->text(), tab.title);
        // Zero before the tap and one after it together show that choosing the tab is what sends
        // the request.
        EXPECT_EQ(modulesAskedFor(tab.code), 0) << "asked for before its tab was chosen";
        ScreenDriver::tap(button);
        EXPECT_TRUE(hub->sliderSwitchView()->isTabSelected(tab.index));
        EXPECT_TRUE(waitFor([&] { return tilesShown() == tab.tiles; })) << "shown: " << qPrintable(tilesShown().join(","));
        EXPECT_EQ(modulesAskedFor(tab.code), 1);
    }

    // A swipe back to 识字 shows its tiles again without asking, and a tile there opens its
    // own module's columns.
    ScreenDriver::swipe(hub->sliderSwitchView()->rootScrollView(), {20, 200}, {280, 200});
    EXPECT_TRUE(hub->sliderSwitchView()->isTabSelected(2));
    EXPECT_EQ(tilesShown(), QStringList{"识字启蒙"});
    // One request for each of the codes 00, 01, 02 and 03; the swipe added none.
    EXPECT_EQ(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kModules).size(), 4);
    // Place 0 on this page is 识字启蒙, module M02, while place 0 under 全部 is 安全儿歌. Getting M02 below
    // shows that the tap used the visible page's data.
    ScreenDriver::tap(tileAt(0));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<ColumnListViewController *>(top()) != nullptr; }));
    auto *columns = qobject_cast<ColumnListViewController *>(top());
    EXPECT_EQ(columns->moduleCode(), QVariant("M02"));
    EXPECT_EQ(columns->jumpType(), 1);
}

TEST_F(ModuleListViewControllerTest, FewOrNoTypesNeverAskPastTheEnd)
{
    struct Case {
        const char *name;
        QVariant types;
        QStringList tabs;
        int moduleRequests;
    };
    // The request count is 1 for two types as well as for one, since only the first tab loads by
    // itself. An object in place of the list counts as no types at all.
    const QList<Case> cases{
        {"two types: two tabs", QVariantList{type("01", "有声课堂"), type("02", "识字")}, {"有声课堂", "识字"}, 1},
        {"one type: its tab and its tiles", QVariantList{type("01", "有声课堂")}, {"有声课堂"}, 1},
        {"an empty list: an empty hub", QVariantList{}, {}, 0},
        {"an object where the list belongs", QVariantMap{{"MODULETYPECODE", "01"}}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().setReply(TeachingEndpoints::kCatalogueRole, "GET", TeachingEndpoints::kModuleTypes, Reply::json(c.types));
        openHub();
        // The slider is built even when there are no types; it stays null only when the types
        // request fails, as the next test checks.
        ASSERT_TRUE(waitFor([&] { return hub->sliderSwitchView() != nullptr; }));
        // A request that should not happen cannot be waited for, so a surplus one is given time to
        // reach the log before the count.
        testsupport::settle(100);
        EXPECT_EQ(hub->sectionName(), c.tabs);
        EXPECT_EQ(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kModules).size(), c.moduleRequests);
        if (c.moduleRequests) {
            // The first type is 01 in both cases that get here, and it has two modules.
            EXPECT_TRUE(waitForTiles(0, 2));
        }
        EXPECT_EQ(hub->sliderSwitchView()->viewArray().size(), c.tabs.size()) << "a page for each tab";
        for (const QString &tab : c.tabs)
            EXPECT_TRUE(ScreenDriver::isShowing(tab)) << qPrintable(tab);
    }
}

// Fails the types request first and the modules request second, then follows the empty grid until
// it is filled.
TEST_F(ModuleListViewControllerTest, FailuresShowTheirToastsAndAnEmptyGridIsAskedForAgain)
{
    server().setReply(TeachingEndpoints::kCatalogueRole, "GET", TeachingEndpoints::kModuleTypes, noReply());
    openHub();
    EXPECT_TRUE(waitForToast("网络请求超时"));
    EXPECT_EQ(hub->sliderSwitchView(), nullptr);

    // The overrides are cleared before the new one is set, or it would be dropped with them.
    // Clearing the log makes the count of 3 below start with this second hub.
    server().clearOverrides();
    server().setReply(TeachingEndpoints::kCatalogueRole, "GET", TeachingEndpoints::kModules, noReply());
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
    EXPECT_EQ(value(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kModules).last(), "moduleType"), "01");
    ScreenDriver::tap(hub->sliderSwitchView()->tabButton(0));
    ASSERT_TRUE(waitForTiles(0, 4));
    const int asked = int(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kModules).size());
    // The failed request for 00, the one for 01, and the repeat for 00. An empty grid is what
    // makes a chosen tab ask again.
    EXPECT_EQ(asked, 3);
    // A filled grid is not asked for again.
    ScreenDriver::tap(hub->sliderSwitchView()->tabButton(1));
    ScreenDriver::tap(hub->sliderSwitchView()->tabButton(0));
    testsupport::settle(200);
    EXPECT_EQ(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kModules).size(), asked);
}

TEST_F(ModuleListViewControllerTest, ATileOpensTheColumnListOfItsModule)
{
    openHub();
    ASSERT_TRUE(waitForTiles(0, 4));
    ModuleCollectionView *grid = hub->views().first();
    // Uses the second tile rather than the first, so a tap that always opened the first module
    // would fail.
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
    // Reads a pixel from the bar as it is painted, so a colour that was set but never drawn does
    // not pass.
    return bar->grab().toImage().pixelColor(bar->width() / 2, 3);
}

// The lead must be more than 60: green 161 over red 100 passes, 160 does not. Greys and near ties
// are neither green nor red, and no colour is both.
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
    // The new screen can be on top before the bar is repainted, so the colour is read after a
    // short pause.
    testsupport::settle(50);
    EXPECT_TRUE(isGreen(barColour(nav))) << qPrintable(barColour(nav).name());
    ScreenDriver::click(columns->backButton());
    ASSERT_TRUE(waitFor([&] { return top() == hub; }));
    testsupport::settle(50);
    const QColor after = barColour(nav);
    EXPECT_TRUE(isRed(after)) << "the hub shows a column's colour: " << qPrintable(after.name());
    // Being red would also hold for a different red; comparing with the colour taken at the start
    // demands exactly the same one.
    EXPECT_EQ(after, before);
}

} // namespace
