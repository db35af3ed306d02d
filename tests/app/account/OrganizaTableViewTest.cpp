/*
 * Shows the organisation list in a host screen and checks its rows and its delegate call. A test
 * hands the list its models with setDalist(), calls reloadData() and lets the screen settle before
 * it reads cells or taps rows. Organisations and regions share the one list, each shown by its own
 * name field.
 */
#include "account/CityModel.h"
#include "account/OrganizaModel.h"
#include "account/OrganizaTableView.h"

#include "core/MenuCell.h"

#include "support/HomeTest.h"
#include "platform/ui/ViewController.h"
#include "support/ScreenDriver.h"

#include <QLabel>

using testsupport::ScreenDriver;

namespace {

// Records each call with the row and the table that sent it, so a test can check the number of
// calls as well as their arguments.
struct Chooser : OrganizaTableViewDelegate {
    QList<QPair<unsigned, OrganizaTableView *>> chosen;
    void changeOrganizaTitle(unsigned row, OrganizaTableView *table) override { chosen.append({row, table}); }
};

class OrganizaTableViewTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        host = new platform::ViewController;
        ScreenDriver::show(host);
        list = new OrganizaTableView(host->view());
        list->setGeometry(10, 10, 200, 200);
        list->show();
    }
    // Returns a marker text when the row has no MenuCell, so that a missing cell is not mistaken
    // for an empty title.
    QString shown(int row)
    {
        auto *cell = qobject_cast<MenuCell *>(list->platform::TableView::cellForRowAtIndexPath(platform::IndexPath{0, row}));
        return cell ? cell->titleLabel()->text() : QString("<no cell>");
    }
    platform::ViewController *host = nullptr;
    OrganizaTableView *list = nullptr;
};

TEST_F(OrganizaTableViewTest, RowsShowOrganisationOrRegionNamesCentredThirtyPointsHigh)
{
    // Two model types in one list: row 0 takes its text from orgName and row 1 from locationName.
    list->setDalist(QList<std::shared_ptr<BaseModel>>{
        BaseModel::create<OrganizaModel>(QVariantMap{{"orgCode", "O1"}, {"orgName", "第一中学"}}),
        BaseModel::create<CityModel>(QVariantMap{{"locationId", "330000"}, {"locationName", "浙江省"}}),
    });
    list->reloadData();
    ScreenDriver::settle();
    EXPECT_EQ(list->platform::TableView::numberOfRowsInSection(0), 2);
    EXPECT_EQ(shown(0), "第一中学");
    EXPECT_EQ(shown(1), "浙江省");
    auto *cell = qobject_cast<MenuCell *>(list->platform::TableView::cellForRowAtIndexPath(platform::IndexPath{0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->height(), 30);
    EXPECT_TRUE(cell->titleLabel()->alignment() & Qt::AlignHCenter);
}

TEST_F(OrganizaTableViewTest, ChoosingARowTellsTheDelegateOrNobody)
{
    // Here the list is typed as CityModel pointers and not BaseModel pointers; setDalist() has to
    // accept both.
    list->setDalist(QList<std::shared_ptr<CityModel>>{BaseModel::create<CityModel>(QVariantMap{{"locationName", "甲"}}),
                                                       BaseModel::create<CityModel>(QVariantMap{{"locationName", "乙"}})});
    list->reloadData();
    ScreenDriver::settle();
    ScreenDriver::tapRow(list, {0, 1}); // no delegate: nothing happens
    Chooser chooser;
    list->setOrganizaDelegate(&chooser);
    ScreenDriver::tapRow(list, {0, 1});
    // Exactly one entry also shows that the earlier tap, made without a delegate, was not kept and
    // delivered later.
    ASSERT_EQ(chooser.chosen.size(), 1);
    EXPECT_EQ(chooser.chosen.first().first, 1u);
    EXPECT_EQ(chooser.chosen.first().second, list);
    // The chooser is a local of this test, so the list must let go of it before it goes out of
    // scope.
    list->setOrganizaDelegate(nullptr);
}

} // namespace
